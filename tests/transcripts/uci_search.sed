# Progress lines and ponder moves depend on the search; the answers and
# their order do not.
/^info /d
s/^(bestmove [a-h1-8qrbn]+) ponder [a-h1-8qrbn]+$/\1/
