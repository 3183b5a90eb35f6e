#!/usr/bin/env bash
# The sanitizer pass of the test command: the unit test suites of the code
# that reads outside data (movies and their scripts, settings stores,
# playlists, bookmark files, DVD information files and streams, HTTP
# responses) and of the engine, built with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer into a build folder of their
# own (only what these suites need; ccache keeps rebuilds short), then run
# under them in the same test environment as the other tests. Any report
# fails its test.
#   scripts/sanitizer-pass.sh <build folder>
# Not yet here: net_tests (the version check in the program) and app_tests,
# which link the whole program (korvane_app) and were not yet measured under
# the sanitizers against CI's time; the whole-program, window, desktop and
# sound-mixer suites, which exercise Qt widgets, the desktop and the sound
# server rather than outside data.
set -euo pipefail
build=${1:?usage: sanitizer-pass.sh <build folder>}
here=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$here")
suites=(flash_core_tests flash_render_tests flash_avm1_tests registry_tests playlist_tests test_ui_bookmarks
        dvd_tests engine_text_test engine_player_test net_http_tests)

cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${suites[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$here/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$here/ubsan.supp
labels=$(IFS='|'; echo "${suites[*]}")
cd "$build"
exec xvfb-run -a -s "-screen 0 1600x1000x24" "$here/with-sound-server.sh" \
  ctest --output-on-failure -j "$(nproc)" --timeout 600 -L "^($labels)\$"
