#!/usr/bin/env bash
# Runs a command with a private PulseAudio server (null sink, no hardware,
# its own runtime folder) that ALSA's default device reaches; the server is
# stopped when the command ends, however it ends. Without PulseAudio the
# command runs alone. KORVANE_SOUND_SERVER=1 tells the tests the server is up.
#
# Works as root too: the daemon runs as a per-user instance (--system=false)
# with its runtime, home, socket and log inside a temporary folder, so it
# touches nothing of a desktop session that may run beside it.
set -uo pipefail
unset KORVANE_SOUND_SERVER
if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
  echo "with-sound-server: PulseAudio is not installed; sound tests see no server" >&2
  exec "$@"
fi

runtime=$(mktemp -d /tmp/korvane-pulse.XXXXXX)
server=

stop_server() {
  if [[ -n "$server" ]] && kill -0 "$server" 2>/dev/null; then
    kill -TERM "$server" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$server" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  server=
  rm -rf "$runtime"
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

mkdir -p "$runtime/pulse" "$runtime/home"
export XDG_RUNTIME_DIR=$runtime
export PULSE_RUNTIME_PATH=$runtime/pulse
export PULSE_SERVER=unix:$runtime/pulse/native
unset PULSE_SINK PULSE_SOURCE PULSE_COOKIE

# Clients never start a daemon of their own (a dead server must stay dead
# for the tests that expect none).
cat >"$runtime/client.conf" <<EOF
autospawn = no
EOF
export PULSE_CLIENTCONFIG=$runtime/client.conf

# ALSA's default PCM and control device are the pulse plugin: the master
# element the player finds on "default" is this server's default sink.
cat >"$runtime/asound.conf" <<EOF
pcm.!default { type pulse }
ctl.!default { type pulse }
EOF
alsa_top=/usr/share/alsa/alsa.conf
export ALSA_CONFIG_PATH=$alsa_top:$runtime/asound.conf

# No D-Bus (an X display from xvfb-run must not make it autolaunch a bus
# that outlives the run), no real-time scheduling requests.
env -u DISPLAY HOME="$runtime/home" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/no-bus" \
  pulseaudio --daemonize=no --system=false --exit-idle-time=-1 --disallow-exit \
  --use-pid-file=no --realtime=false --high-priority=false -n \
  --load="module-null-sink sink_name=korvane_null rate=48000 channels=2" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$runtime/pulse/native" \
  --log-target=file:"$runtime/pulse.log" &
server=$!

for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if pactl info >/dev/null 2>&1; then
  export KORVANE_SOUND_SERVER=1
else
  echo "with-sound-server: PulseAudio did not start; sound tests see no server" >&2
  [[ -s "$runtime/pulse.log" ]] && sed 's/^/  pulseaudio: /' "$runtime/pulse.log" >&2
fi

"$@"
status=$?
exit $status
