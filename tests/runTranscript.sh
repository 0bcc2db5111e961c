#!/bin/sh
# runTranscript.sh EMULATOR BINARY BASE RELEASE
# Runs BINARY (under EMULATOR when set) with the words of BASE.args, feeding it
# BASE.in, and compares its output with BASE.out. A release may have its own
# expectation in BASE.out<RELEASE>; BASE.skip<RELEASE> skips the case there.
emulator=$1 binary=$2 base=$3 release=$4
[ -f "$base.skip$release" ] && { echo "not for release $release"; exit 0; }
expected=$base.out
[ -f "$base.out$release" ] && expected=$base.out$release
args=
[ -f "$base.args" ] && args=$(cat "$base.args")
actual=$(mktemp) || exit 1
trap 'rm -f "$actual"' EXIT
workdir=$(dirname "$base")
# shellcheck disable=SC2086
(cd "$workdir" && $emulator "$binary" $args < "$base.in") > "$actual" 2>&1
if [ -f "$base.sed" ]; then
  sed -E -f "$base.sed" "$actual" > "$actual.masked" && mv "$actual.masked" "$actual"
fi
if ! diff -u "$expected" "$actual"; then
  echo "transcript $(basename "$base") differs from $expected"
  exit 1
fi
