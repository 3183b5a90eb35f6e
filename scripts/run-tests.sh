#!/usr/bin/env bash
# Runs every test of a build folder inside the test environment: an X server
# of its own (Xvfb) for tests that need real windows, and a private sound
# server for the mixer and sound tests. Then the sanitizer pass builds the
# unit test suites with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer in "<build>-sanitize" and runs them (SANITIZE=0 skips it).
set -uo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
status=0
(cd "$build" && xvfb-run -a -s "-screen 0 1600x1000x24" "$here/with-sound-server.sh" \
  ctest --output-on-failure -j "$(nproc)" --timeout 300) || status=1
if [[ "${SANITIZE:-1}" != 0 ]]; then
  "$here/sanitizer-pass.sh" "${build%/}-sanitize" || status=1
fi
exit $status
