#!/usr/bin/env bash
# The sanitizer pass of the test command: the unit test suites of the code
# that reads outside data (movies and their scripts, DVD information files,
# playlists, bookmark files, settings stores, HTTP answers) and of the engine
# and stores around it, built with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer into a build folder of their own (only what these suites
# need; ccache keeps rebuilds short), then run under them in the same test
# environment as the other tests. Any report fails its test.
#   scripts/sanitizer-pass.sh <build folder>
# Left out: the suites that drive the whole program or its windows on the X
# server (app_x11_tests, app_process_tests, app_wiring_tests, ui_main_test,
# ui_main_tray_tests) and the sound suites (audio_tests, audioout_tests,
# mixer_tests), which exercise Qt widgets and the sound server rather than
# outside data, and would double the pass's build and run time.
set -euo pipefail
build=${1:?usage: sanitizer-pass.sh <build folder>}
here=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$here")
suites=(flash_core_tests flash_render_tests flash_avm1_tests dvd_tests registry_tests playlist_tests
        test_ui_bookmarks test_ui_settings net_tests engine_text_test engine_player_test classifier_tests
        app_tests shell_tests core_tests)

cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${suites[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$here/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$here/ubsan.supp
labels=$(IFS='|'; echo "${suites[*]}")
cd "$build"
exec xvfb-run -a -s "-screen 0 1600x1000x24" "$here/with-sound-server.sh" \
  ctest --output-on-failure -j "$(nproc)" --timeout 600 -L "^($labels)\$"
