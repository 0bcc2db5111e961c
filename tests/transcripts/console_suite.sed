s/, t=[0-9]+\.[0-9]{3}s$/, t=T.TTTs/
s/Eval: -?[0-9]+\.[0-9]{2}$/Eval: N.NN/
s/IO error: .+$/IO error: DESCRIPTION/
