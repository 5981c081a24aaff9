#!/usr/bin/env bash
# Sets up a Debian machine for hexpop, builds it, and then plays or tests.
#   scripts/setup.sh play   install, build, start the game (a window, or a note without a display)
#   scripts/setup.sh test   install, build, run the whole test suite through ctest; then run
#                           every test binary once in a shuffled order, and build and test a
#                           second tree under AddressSanitizer and UBSan (build-sanitize/)
#   scripts/setup.sh build  install and build only
# HEXPOP_BUILD_DIR, HEXPOP_SANITIZE_BUILD_DIR: the two trees; HEXPOP_SHUFFLE_SEED: the order's seed.
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-build}"
build_dir="${HEXPOP_BUILD_DIR:-build}"
sanitize_dir="${HEXPOP_SANITIZE_BUILD_DIR:-build-sanitize}"
shuffle_seed="${HEXPOP_SHUFFLE_SEED:-20240601}"

# Each stage's wall time, printed as it ends and all together when the script stops.
timings=()
stage_name="" stage_start=0
stage() {
  stage_end
  stage_name="$1" stage_start=$SECONDS
  echo "setup: == $stage_name"
}
stage_end() {
  if [ -n "$stage_name" ]; then
    local took=$((SECONDS - stage_start))
    timings+=("$(printf '%4dm%02ds  %s' $((took / 60)) $((took % 60)) "$stage_name")")
    echo "setup: == $stage_name took ${took}s"
    stage_name=""
  fi
}
report_timings() {
  local status=$?
  stage_end
  if ((${#timings[@]})); then
    echo "setup: stage times$( ((status)) && echo " (stopped by a failure, status $status)"):"
    printf 'setup:   %s\n' "${timings[@]}"
  fi
}
trap report_timings EXIT

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-thai-tlwg
  xvfb xauth
  clang-format  # the House.Formatted test
  python3  # the upload test's local HTTP server
)

stage "install packages"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

jobs="$(nproc 2>/dev/null || echo 2)"
stage "build $build_dir/"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" -j "$jobs"
stage_end

# Every GoogleTest binary of a tree once, its cases in a shuffled order (a fixed seed, so a
# failure can be replayed), with what CTest gives each test (hexpop_tests in cmake/hexpop.cmake):
# the dummy SDL drivers, the asset roots, and the build folder as the working directory.
run_shuffled() {
  local dir seed failed=() t name log
  dir="$(cd "$1" && pwd)" seed="$2"
  local env_vars=(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "HEXPOP_ASSETS=$PWD/assets:$dir/assets")
  for t in "$dir"/tests/hexpop-tests-*; do
    [ -f "$t" ] && [ -x "$t" ] || continue
    name="$(basename "$t")" log="$dir/Testing/shuffled-$name.log"
    mkdir -p "$dir/Testing"
    if (cd "$dir" && env "${env_vars[@]}" "$t" --gtest_shuffle --gtest_random_seed="$seed" >"$log" 2>&1); then
      echo "setup: shuffled $name: $(grep -E '^\[  PASSED  \]' "$log" || echo passed)"
    else
      echo "setup: shuffled $name FAILED with seed $seed; its output ends:"
      tail -n 40 "$log"
      echo "setup: replay: (cd $dir && ${env_vars[*]} tests/$name --gtest_shuffle --gtest_random_seed=$seed)"
      failed+=("$name")
    fi
  done
  if ((${#failed[@]})); then
    echo "setup: shuffled runs failed (seed $seed): ${failed[*]}"
    return 1
  fi
}

case "$mode" in
  build) ;;
  test)
    stage "ctest $build_dir/"
    ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600
    stage "shuffled runs $build_dir/ (seed $shuffle_seed)"
    run_shuffled "$build_dir" "$shuffle_seed"
    # The sanitizer tree: -O1 (ASan's advice) with line tables only, a third of the build time
    # of -O2 -g; NDEBUG as in the shipped build. No benchmarks.
    stage "build $sanitize_dir/ (ASan + UBSan)"
    if [ ! -f "$sanitize_dir/build.ninja" ]; then
      cmake -S . -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DHEXPOP_SANITIZE=ON -DHEXPOP_BENCH=OFF >/dev/null
    fi
    cmake --build "$sanitize_dir" -j "$jobs"
    stage "ctest $sanitize_dir/ (ASan + UBSan)"
    # The house tests read the sources only; the first tree has run them.
    UBSAN_OPTIONS="print_stacktrace=1" \
      ctest --test-dir "$sanitize_dir" --output-on-failure -j "$jobs" --timeout 600 -E '^House\.'
    stage_end
    ;;
  play)
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
      exec "$build_dir/src/hexpop"
    else
      echo "No display found, so no window can open here."
      echo "Take a screenshot instead:  $build_dir/src/hexpop --screenshot shot.png --frames 60"
      echo "or run the window in a virtual display:  xvfb-run -s '-screen 0 720x1280x24' $build_dir/src/hexpop"
    fi
    ;;
  *)
    echo "usage: $0 [play|test|build]" >&2
    exit 2
    ;;
esac
