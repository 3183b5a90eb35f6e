#!/usr/bin/env bash
# The sanitizer pass of the test command: the unit test suites of the code
# that reads outside data in-process (the SWF engine, the key store) built
# with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer into a
# build folder of their own (only what these suites need; ccache keeps
# rebuilds short), then run under them. Any report fails its test.
#   scripts/sanitizer-pass.sh <build folder>
set -euo pipefail
build=${1:?usage: sanitizer-pass.sh <build folder>}
here=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$here")
suites=(flash_core_tests flash_render_tests registry_tests)

cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${suites[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$here/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$here/ubsan.supp
labels=$(IFS='|'; echo "${suites[*]}")
cd "$build"
exec ctest --output-on-failure -j "$(nproc)" --timeout 600 -L "^($labels)\$"
