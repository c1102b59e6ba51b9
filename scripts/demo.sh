#!/usr/bin/env bash
# The main job: installs what is missing, builds the demo host and runs it. It shows
# the live A-scan of a steel block on the virtual board in a window; without a
# display it runs offscreen for 3 s and writes demo.png in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target orvex-demo
demo="$BUILD/host/orvex-demo"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  exec "$demo"
fi
# The demo prints the picture's path.
exec "$demo" --offscreen 3 --png "$(cd "$BUILD" && pwd)/demo.png"
