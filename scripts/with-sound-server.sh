#!/usr/bin/env bash
# Runs a command with a private PulseAudio server (null sink, no hardware,
# its own runtime folder) that ALSA's default device reaches; the server is
# stopped when the command ends. Without PulseAudio the command runs alone.
set -uo pipefail
if ! command -v pulseaudio >/dev/null; then
  exec "$@"
fi
runtime=$(mktemp -d /tmp/korvane-pulse.XXXXXX)
export XDG_RUNTIME_DIR=$runtime
export PULSE_RUNTIME_PATH=$runtime/pulse
export PULSE_SERVER=unix:$runtime/pulse/native
export HOME_FOR_PULSE=$runtime
mkdir -p "$runtime/pulse"
HOME=$runtime pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit \
  --system=false --use-pid-file=no -n \
  --load="module-null-sink sink_name=korvane_null" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$runtime/pulse/native" \
  --log-target=file:"$runtime/pulse.log" &
server=$!
for _ in $(seq 50); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
if pactl info >/dev/null 2>&1; then
  export KORVANE_SOUND_SERVER=1
else
  echo "with-sound-server: PulseAudio did not start; sound tests see no server" >&2
fi
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$runtime"
exit $status
