#!/usr/bin/env bash
# Runs one fuzz target of tests/fuzz for real: a clang build (build-fuzz/, libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer), then SECONDS of fuzzing that starts from the
# committed corpus. New inputs go to build-fuzz/corpus/NAME (copy the interesting ones, and every
# crash once fixed, into tests/fuzz/corpus/NAME); a crash is written to build-fuzz/crash-NAME-*.
#
#   scripts/fuzz.sh NAME SECONDS [libFuzzer options...]
#   NAME: level table store values host http_date
set -euo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: scripts/fuzz.sh NAME SECONDS [libFuzzer options...]" >&2
  exit 2
fi
name=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${HEXPOP_FUZZ_BUILD:-$root/build-fuzz}
corpus=$root/tests/fuzz/corpus/$name
[[ -d $corpus ]] || { echo "no fuzz target \"$name\" (no $corpus)" >&2; exit 2; }
command -v clang++ > /dev/null || { echo "fuzzing needs clang++ (libFuzzer)" >&2; exit 2; }
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DHEXPOP_FUZZ=ON -DHEXPOP_SANITIZE=ON -DHEXPOP_BENCH=OFF
fi
ninja -C "$build" -j "${HEXPOP_JOBS:-8}" "hexpop-fuzz-$name"
mkdir -p "$build/corpus/$name"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$build"
exec "$build/tests/fuzz/hexpop-fuzz-$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=4096 -artifact_prefix="$build/crash-$name-" "$@" "$build/corpus/$name" "$corpus"
