#!/bin/sh
# run.sh ENGINE [GAMES] [PARALLEL] - plays the engine against itself (match.js).
# chess.js, which judges the moves, is installed from the npm registry into
# $VORNIK_MATCH_DIR (default: a folder under the temporary directory) the
# first time. Exits 77 (skipped) when Node or the package cannot be had.
set -u
here=$(cd "$(dirname "$0")" && pwd)
dir=${VORNIK_MATCH_DIR:-${TMPDIR:-/tmp}/vornik-match-node}
if ! command -v node >/dev/null 2>&1; then
  echo "node is not installed: match skipped"
  exit 77
fi
if [ ! -f "$dir/node_modules/chess.js/package.json" ]; then
  if ! command -v npm >/dev/null 2>&1; then
    echo "npm is not installed: match skipped"
    exit 77
  fi
  mkdir -p "$dir"
  if ! npm install --prefix "$dir" --no-audit --no-fund --no-save --silent chess.js@1.4.0; then
    echo "chess.js could not be installed: match skipped"
    exit 77
  fi
fi
NODE_PATH="$dir/node_modules" exec node "$here/match.js" "$@"
