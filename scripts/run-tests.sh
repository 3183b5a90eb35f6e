#!/usr/bin/env bash
# Runs every test of a build folder inside the test environment: an X server
# of its own (Xvfb) for tests that need real windows, and a private sound
# server for the mixer and sound tests.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
cd "$build"
exec xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$here/with-sound-server.sh" \
  ctest --output-on-failure -j "$(nproc)" --timeout 300
