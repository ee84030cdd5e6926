#!/bin/sh
# The title tune's gaps and an effect's delay on a real PulseAudio daemon (private socket, null
# sink, its monitor recorded by parec), on an idle machine and beside a busy loop on every core,
# for each device buffer given. Needs pulseaudio and pulseaudio-utils (scripts/setup test).
#
#   bench/sound_under_load.sh [SECONDS] [SETUP...]   default 60 s of tune; setups game and 2048
#     a setup is FRAMES (that device buffer, SDL's own queue of one buffer), FRAMES:MS (with
#     PULSE_LATENCY_MSEC=MS, libpulse's queue) or game (what the game itself chooses)
#   BENCH_BUILD=dir      the build to use (default build/test)
#   BENCH_ROUNDS=n       every setup n times, one after the other in turn (default 1)
#   BENCH_LOADS=busy     only the busy runs (default: idle busy)
#
# Run as root, the daemon and the player run as nobody: as root SDL's audio thread raises its own
# priority, which a player's session without a realtime broker cannot.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BENCH_BUILD:-$ROOT/build/test}
SECONDS_OF_TUNE=${1:-60}
[ $# -gt 0 ] && shift
SETUPS=${*:-game 2048}
for tool in pulseaudio pactl parec; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup test installs it)" >&2; exit 1; }
done
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOBLY_WERROR=ON >/dev/null
fi
cmake --build "$BUILD" --target quobly_sound_probe -j "${JOBS:-3}" >/dev/null

WORK=$(mktemp -d)
AS=""
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$WORK"
  AS="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
fi
cp "$BUILD/quobly_sound_probe" "$WORK/"
DAEMON="" LOADS=""
Stop() {
  for job in $LOADS; do kill "$job" 2>/dev/null || true; done
  if [ -n "$DAEMON" ]; then
    kill -CONT "$DAEMON" 2>/dev/null || true
    kill "$DAEMON" 2>/dev/null || true
    wait "$DAEMON" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap Stop EXIT
trap 'exit 1' INT TERM HUP

$AS env HOME="$WORK" XDG_RUNTIME_DIR="$WORK" PULSE_RUNTIME_PATH="$WORK" PULSE_STATE_PATH="$WORK" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=false \
  -L "module-native-protocol-unix socket=$WORK/native auth-anonymous=1" -L "module-null-sink sink_name=quobly" \
  >"$WORK/pulseaudio.log" 2>&1 &
DAEMON=$!
echo "autospawn = no" >"$WORK/client.conf"
# The clients find the daemon's cookie in the same home, whoever they run as.
export PULSE_SERVER="unix:$WORK/native" PULSE_CLIENTCONFIG="$WORK/client.conf" HOME="$WORK"
export SDL_AUDIODRIVER=pulseaudio SDL_VIDEODRIVER=dummy
unset PULSE_LATENCY_MSEC
tries=0
until pactl info >/dev/null 2>&1; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || { cat "$WORK/pulseaudio.log" >&2; exit 1; }
  sleep 0.1
done
# A desktop's daemon runs at the raised priority it asks for (nice -11), which its realtime broker
# grants; the player is left at its own, as SDL's request for more fails without one.
if [ "$(id -u)" -eq 0 ]; then
  for thread in /proc/"$DAEMON"/task/*; do renice -n -11 -p "${thread##*/}" >/dev/null; done
fi

Busy() {
  for core in $(seq "$(nproc)"); do
    sh -c 'while :; do :; done' &
    LOADS="$LOADS $!"
  done
}
Rest() {
  for job in $LOADS; do kill "$job" 2>/dev/null || true; done
  LOADS=""
}

RECORD="/usr/bin/python3 $ROOT/bench/sound_recording.py"
EFFECTS=$((SECONDS_OF_TUNE * 5 / 4))
echo "$(nproc) cores; $SECONDS_OF_TUNE s of tune and $EFFECTS effects for each setup, ${BENCH_LOADS:-idle busy}"
for round in $(seq "${BENCH_ROUNDS:-1}"); do
  for setup in $SETUPS; do
    case $setup in
      game) frames=0 queue="" ;;
      *:*) frames=${setup%%:*} queue="PULSE_LATENCY_MSEC=${setup#*:}" ;;
      *) frames=$setup queue="" ;;
    esac
    for load in ${BENCH_LOADS:-idle busy}; do
      [ "$load" = busy ] && Busy
      printf '%8s, %s: ' "$setup" "$load"
      $RECORD tune quobly $AS env $queue "$WORK/quobly_sound_probe" tune "$SECONDS_OF_TUNE" "$frames"
      printf '%8s, %s: ' "$setup" "$load"
      $RECORD effects quobly $AS env $queue "$WORK/quobly_sound_probe" effects "$EFFECTS" "$frames"
      Rest
    done
  done
done
