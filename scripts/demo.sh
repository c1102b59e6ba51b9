#!/usr/bin/env bash
# The main job: installs what is missing, builds the instrument host and runs it. It
# shows the dual-channel instrument window on the virtual board; without a display it
# runs offscreen from the instrument's own defaults (a fresh registry folder), writes
# instrument-before.png, steps range, gain, gate A start and the menu page and prints each
# value read back, writes instrument-after.png in the build folder, closes the window and
# opens and hides the small window; it stops with the run's status 1 when a step did not
# take. Then it calibrates a channel by two echoes on the block and writes autocal.png and
# autocal-result.png.
# `scripts/demo.sh --ascan` runs the A-scan-only demo instead; `scripts/demo.sh --single`
# the single-channel instrument (offscreen: instrument-single-before.png and
# instrument-single-after.png).
set -euo pipefail
usage="usage: bash scripts/demo.sh [--ascan | --single]"
# Options are checked before anything is installed or built: one that is not taken
# ends the script rather than running the plain demo in its stead.
mode=
for arg in "$@"; do
  case $arg in
    --ascan | --single)
      if [ -n "$mode" ]; then echo "demo.sh: $mode and $arg do not go together" >&2; echo "$usage" >&2; exit 2; fi
      mode=$arg ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "demo.sh: unknown option '$arg'" >&2; echo "$usage" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
display=no
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then display=yes; fi
out="$(cd "$BUILD" && pwd)"
if [ "$mode" = --ascan ]; then
  cmake --build "$BUILD" -j"$(nproc)" --target orvex-demo
  [ $display = yes ] && exec "$BUILD/host/orvex-demo"
  # The demo prints the picture's path.
  exec "$BUILD/host/orvex-demo" --offscreen 3 --png "$out/demo.png"
fi
cmake --build "$BUILD" -j"$(nproc)" --target orvex-instrument orvex-autocal
if [ "$mode" = --single ]; then
  [ $display = yes ] && exec "$BUILD/host/orvex-instrument" --single
  rm -rf "$out/instrument-single-registry"
  exec "$BUILD/host/orvex-instrument" --single --offscreen 3 --png "$out/instrument-single-before.png" \
    --png-after "$out/instrument-single-after.png" --registry "$out/instrument-single-registry"
fi
if [ $display = yes ]; then
  "$BUILD/host/orvex-instrument"
else
  rm -rf "$out/instrument-registry"
  "$BUILD/host/orvex-instrument" --offscreen 3 --png "$out/instrument-before.png" \
    --png-after "$out/instrument-after.png" --registry "$out/instrument-registry"
fi
# The two-echo calibration on the same block: autocal.png and autocal-result.png.
exec "$BUILD/host/orvex-autocal" "$out"
