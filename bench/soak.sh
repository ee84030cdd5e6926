#!/bin/sh
# Random input through every screen for a long run under AddressSanitizer and
# UndefinedBehaviorSanitizer: clicks, Space, letters, Backspace, Enter, focus
# lost and regained, the pointer anywhere. Fails on a crash, on any sanitizer
# report, on a screen never reached and on a heap that keeps growing; prints
# the passes per screen and the memory figures.
#
#   bench/soak.sh [PASSES]      default 200000
#   SOAK_BUILD=dir              the sanitizer build to use (default build/sanitize)
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${SOAK_BUILD:-$ROOT/build/sanitize}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUOBLY_WERROR=ON -DQUOBLY_SANITIZE=ON \
    -DQUOBLY_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" --target quobly_soak -j "${JOBS:-3}" >/dev/null
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
LOG=$(mktemp)
trap 'rm -f "$LOG"' EXIT
status=0
"$BUILD/quobly_soak" --passes "${1:-200000}" >"$LOG" 2>&1 || status=$?
cat "$LOG"
if grep -q -e "runtime error" -e "Sanitizer" "$LOG"; then
  echo "soak: a sanitizer report" >&2
  exit 1
fi
exit $status
