#!/usr/bin/env bash
# Sets up a Debian machine for hexpop, builds it, and then plays or tests.
#   scripts/setup.sh play   install, build, start the game (a window, or a note without a display)
#   scripts/setup.sh test   install, build, run the whole test suite through ctest
#   scripts/setup.sh build  install and build only
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-build}"
build_dir="${HEXPOP_BUILD_DIR:-build}"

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
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" -j "$jobs"

case "$mode" in
  build) ;;
  test)
    ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600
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
