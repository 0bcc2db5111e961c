/^info /d
s/^(bestmove [a-h1-8qrbn]+) ponder [a-h1-8qrbn]+$/\1/
