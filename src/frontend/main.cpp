// Vornik: a UCI chess engine, a console game ("txt") and a search-tree log
// browser ("tree FILE"), chosen by the exact command-line words.
#include <cstring>

#include "globals.h"

int main(int argc, char* argv[]) {
    initGlobals();
    if (argc == 2 && std::strcmp(argv[1], "txt") == 0) {
        // console game: added with the console front end
    } else if (argc == 3 && std::strcmp(argv[1], "tree") == 0) {
        // tree-log browser: added with the browser
    } else {
        // UCI engine: added with the command loop
    }
    return 0;
}
