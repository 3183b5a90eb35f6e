#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in a build folder of their
# own, writes their seed corpora with the test support writers, and runs each
# target for the given number of seconds:
#   scripts/fuzz.sh [seconds] [build folder] [target...]
# Each target grows its corpus in <build>/corpus/<target>/ and leaves what it
# finds (crashes, leaks, time-outs, failed write-back checks) in
# <build>/findings/<target>/. Exits non-zero when any target found something.
set -euo pipefail
seconds=${1:-60}
build=${2:-build-fuzz}
here=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$here")
targets=(fuzz_swf fuzz_actions fuzz_user_reg fuzz_playlist fuzz_bookmarks fuzz_http_response fuzz_dvd_ifo)
if (( $# > 2 )); then
  targets=("${@:3}")
fi

"$here/bootstrap.sh" clang libclang-rt-dev
CC=clang CXX=clang++ cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" make_fuzz_seeds

seeds="$build/seeds"
rm -rf "$seeds"
QT_QPA_PLATFORM=offscreen "$build/fuzz-bin/make_fuzz_seeds" "$seeds"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$here/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $target for $seconds s" >&2
  "$build/fuzz-bin/$target" "$corpus" "$seeds/$target" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=1048576 \
    -artifact_prefix="$findings/" -print_final_stats=1 2>"$build/$target.log" || status=1
  grep -E "^stat::number_of_executed_units|^(==[0-9]+==)?ERROR|^SUMMARY" "$build/$target.log" >&2 || true
done
exit $status
