s/ (32|64)-bit/ NN-bit/g
