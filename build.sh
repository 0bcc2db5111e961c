#!/bin/sh
# build.sh run   - build vornik64 and start it (UCI mode; "txt" for a console game)
# build.sh test  - install what is missing, build all five deliverables plus the
#                  sanitizer builds, run every test, compare the searches of the
#                  four current builds and fuzz each input format for a while
# build.sh build - build all five deliverables without testing
# build.sh bench - build all five deliverables and run the benchmarks
set -eu
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 4)

# name | cmake arguments
deliverables() {
  cat <<LIST
vornik64|-DVORNIK_POPCNT=OFF
vornik64-popcnt|-DVORNIK_POPCNT=ON
vornik32|-DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
vornik-arm|-DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake
vornik64-1.01|-DVORNIK_RELEASE_101=ON -DVORNIK_STATIC=OFF
LIST
}

need() { command -v "$1" >/dev/null 2>&1; }

install_missing() {
  missing=
  need cmake || missing="$missing cmake"
  need g++ || missing="$missing g++"
  need make || missing="$missing make"
  need python3 || missing="$missing python3"
  [ -d /usr/src/googletest ] || missing="$missing googletest"
  need i686-linux-gnu-g++ || missing="$missing g++-i686-linux-gnu"
  need arm-linux-gnueabi-g++ || missing="$missing g++-arm-linux-gnueabi"
  need qemu-arm || missing="$missing qemu-user"
  need clang++ || missing="$missing clang"
  ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    missing="$missing libclang-rt-14-dev"
  if [ -n "$missing" ]; then
    echo "Installing:$missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
  fi
}

# Configures and builds dir, keeping both logs beside it; a failure shows the
# configure log or the build's errors and ends the script. The source tree is
# the project's unless -s names another, and -t limits the build to a
# space-separated list of targets. Later cmake arguments override the Release
# build type.
cmake_build() { # [-s source dir] [-t targets] dir, cmake args...
  src=. targets=
  while :; do
    case $1 in
      -s) src=$2; shift 2 ;;
      -t) targets=$2; shift 2 ;;
      *) break ;;
    esac
  done
  dir=$1; shift
  cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; exit 1; }
  # shellcheck disable=SC2086
  cmake --build "$dir" -j "$jobs" ${targets:+--target $targets} >"$dir.build.log" 2>&1 ||
    { grep -E -B2 -A8 'error' "$dir.build.log" | head -n 80; echo "build of $dir failed"; exit 1; }
}

# The same, then the project's own warnings from the build log.
configure_build() { # [-s source dir] [-t targets] dir, cmake args...
  cmake_build "$@"
  grep -E '(src|tests|tools|bench)/.*warning:' "$dir.build.log" | sort -u | head -n 20 || true
}

# The deliverables build side by side; each build's log is kept beside it.
build_all() {
  mkdir -p build
  pids=
  for name in $(deliverables | cut -d'|' -f1); do
    args=$(deliverables | grep "^$name|" | cut -d'|' -f2)
    # shellcheck disable=SC2086
    (configure_build "build/$name" -DVORNIK_BINARY_NAME="$name" $args) >"build/$name.out" 2>&1 &
    pids="$pids $!"
  done
  failed=0
  for pid in $pids; do wait "$pid" || failed=1; done
  for name in $(deliverables | cut -d'|' -f1); do
    echo "== built $name"; cat "build/$name.out"
  done
  [ "$failed" = 0 ] || { echo "a build failed"; exit 1; }
}

run_tests() {
  status=0
  for dir in $(deliverables | cut -d'|' -f1 | sed 's|^|build/|') build/sanitize; do
    echo "== testing $(basename "$dir")"
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 || status=1
  done
  return $status
}

# The tests that run the search thread against the command loop, built and
# run once more with ThreadSanitizer; any report fails them.
tsan_tests="uciStress_test engineControl_test uciLoop_test"

tsan_build() {
  echo "== building tsan (thread)"
  cmake_build -t "$tsan_tests" build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORNIK_BINARY_NAME=vornik64 -DVORNIK_STATIC=OFF -DVORNIK_SANITIZE=thread
}

tsan_run() {
  echo "== testing tsan"
  TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" \
    ctest --test-dir build/tsan -j "$jobs" --output-on-failure --timeout 600 \
      -R "^($(echo $tsan_tests | tr ' ' '|'))\$"
}

# libFuzzer targets (fuzz/), built with clang, each run for a bounded time from
# its committed seeds in fuzz/corpus/<target>; new inputs go to a scratch
# corpus in build/fuzz/work. Any crash, hang, sanitizer report or broken
# invariant fails the run and keeps the input in build/fuzz/work/<target>.
fuzz_seconds=${VORNIK_FUZZ_SECONDS:-20}

fuzz_build() {
  echo "== building fuzz targets (clang, address, undefined)"
  cmake_build -s fuzz build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

fuzz_run() {
  echo "== fuzzing each target for ${fuzz_seconds}s"
  top=$(pwd)
  pids=
  for target in build/fuzz/fuzz_*; do
    name=${target#build/fuzz/fuzz_}
    work=build/fuzz/work/$name
    rm -rf "$work"
    mkdir -p "$work/corpus"
    (cd "$work" && "$top/$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix=./ corpus "$top/fuzz/corpus/$name" >log 2>&1) &
    pids="$pids $!:$name"
  done
  status=0
  for entry in $pids; do
    name=${entry#*:}
    if wait "${entry%%:*}"; then
      echo "fuzz $name: $(grep -o 'Done [0-9]* runs' "build/fuzz/work/$name/log" || echo done)"
    else
      echo "fuzz $name FAILED; input kept in build/fuzz/work/$name:"
      grep -E -A12 'ERROR|runtime error|broken invariant|Test unit written' \
        "build/fuzz/work/$name/log" | head -n 40
      status=1
    fi
  done
  return $status
}

case "${1:-}" in
  run)
    need cmake && need g++ || install_missing
    mkdir -p build
    configure_build build/vornik64 -DVORNIK_BINARY_NAME=vornik64 -DVORNIK_TESTS=OFF
    shift
    exec build/vornik64/vornik64 "$@"
    ;;
  build)
    build_all
    ;;
  test)
    install_missing
    build_all
    echo "== building sanitize (address, undefined)"
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 configure_build build/sanitize \
      -DVORNIK_BINARY_NAME=vornik64 -DVORNIK_STATIC=OFF -DVORNIK_SANITIZE=address,undefined \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo
    tsan_build
    fuzz_build
    export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    failed=
    run_tests || failed="$failed tests"
    tsan_run || failed="$failed tsan"
    echo "== comparing the searches of the four builds"
    sh tests/crossBuild.sh build || failed="$failed cross-build"
    fuzz_run || failed="$failed fuzz"
    [ -z "$failed" ] || { echo "FAILED:$failed"; exit 1; }
    echo "all tests passed"
    ;;
  bench)
    build_all
    exec sh bench/run.sh build
    ;;
  *)
    sed -n '2,6p' "$0"; exit 2
    ;;
esac
