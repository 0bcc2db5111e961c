#!/bin/sh
# tests/crossBuild.sh [BUILD_ROOT] - the four builds of the current release
# must search alike. Each runs the same fixed-depth searches over UCI (Hash
# fixed, tables emptied between positions); their "info depth" lines must agree
# in depth, score, bounds, nodes and principal variation, and their best and
# ponder moves must be equal. Only the time and nps fields may differ. The
# ARM build runs under qemu.
set -u
root=${1:-build}

# FEN or "startpos moves ..." | depth. The positions cover castling, en
# passant, promotions, a repetition in the game history, a mate and endings
# that reach the endgame rules and tables.
positions() {
  cat <<LIST
startpos|11
startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6|10
fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1|8
fen r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 9|10
fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1|13
fen n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1|9
fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1|6
fen 8/8/4k3/8/2KP4/8/8/8 w - - 0 1|18
fen 8/5pk1/6p1/8/3R4/6P1/5PK1/1r6 b - - 0 40|12
LIST
}

# Feeds the searches one at a time, each after the previous "bestmove", so
# that no search is cut short by the next command or by the end of input.
feed() { # output file
  printf 'uci\nsetoption name Hash value 16\nisready\n'
  n=0
  positions | while IFS='|' read -r pos depth; do
    n=$((n + 1))
    printf 'ucinewgame\nposition %s\ngo depth %s\n' "$pos" "$depth"
    waited=0
    while [ "$(grep -c '^bestmove' "$1")" -lt "$n" ]; do
      sleep 0.05
      waited=$((waited + 1))
      [ "$waited" -lt 12000 ] || { echo "no bestmove for search $n" >&2; break; }
    done
  done
  printf 'quit\n'
}

# Keeps what must agree: the "info depth" lines without time and nps, and the
# "bestmove" lines.
mask() {
  sed -E -n -e '/^info depth /{s/ (time|nps) [0-9]+//g;p}' -e '/^bestmove /p' "$1"
}

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
pids=
for name in vornik64 vornik64-popcnt vornik32 vornik-arm; do
  binary=$root/$name/$name
  [ -x "$binary" ] || { echo "missing $binary"; exit 1; }
  emulator=
  [ "$name" = vornik-arm ] && emulator="qemu-arm -L /usr/arm-linux-gnueabi"
  : > "$work/$name.raw"
  # shellcheck disable=SC2086
  (feed "$work/$name.raw" | $emulator "$binary" > "$work/$name.raw") &
  pids="$pids $!"
done
for pid in $pids; do wait "$pid"; done

status=0
expected=$(positions | wc -l)
for name in vornik64 vornik64-popcnt vornik32 vornik-arm; do
  mask "$work/$name.raw" > "$work/$name"
  got=$(grep -c '^bestmove' "$work/$name")
  if [ "$got" -ne "$expected" ]; then
    echo "$name answered $got of $expected searches"
    status=1
  fi
done
grep -q ' pv ' "$work/vornik64" || { echo "vornik64 reported no principal variation"; status=1; }
for name in vornik64-popcnt vornik32 vornik-arm; do
  if ! diff -u "$work/vornik64" "$work/$name" > "$work/$name.diff"; then
    echo "$name searches differently from vornik64:"
    head -n 40 "$work/$name.diff"
    status=1
  fi
done
[ "$status" = 0 ] && echo "cross-build agreement: $expected searches, $(grep -c '^info depth' "$work/vornik64") info lines alike on 4 builds"
exit $status
