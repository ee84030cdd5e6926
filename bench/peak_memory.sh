#!/bin/sh
# Peak resident memory over a whole recorded game: the recording is replayed
# over the real main loop on the SDL backend (dummy video driver, software
# renderer, every frame drawn at 1024 x 768, unpaced) and the process's peak
# resident set is read at the end. The goal is under 150 MB.
#
#   bench/peak_memory.sh [RECORDING]   default tests/fixtures/game_full.rec
#   BUILD=dir                          a build with the tests (default build/test, as scripts/test makes)
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build/test}
RECORDING=${1:-$ROOT/tests/fixtures/game_full.rec}
cmake --build "$BUILD" --target quobly_record -j "${JOBS:-3}" >/dev/null
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  /usr/bin/time -f "peak resident %M KiB (measured by time), %e s wall, %U s user" \
  "$BUILD/quobly_record" replay "$RECORDING" --sdl
