#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in a build folder of their
# own, writes their seed corpora with the test support writers, and runs each
# target for the given number of seconds:
#   [FORK=1] scripts/fuzz.sh [seconds] [build folder] [target...]
# Each target grows its corpus in <build>/corpus/<target>/ and leaves what it
# finds (crashes, leaks, time-outs, failed write-back checks) in
# <build>/findings/<target>/. Exits non-zero when any target found something.
# With FORK=1 each target runs in libFuzzer's fork mode: the inputs run in a
# child that is started again after a time-out, so a long run goes on past
# inputs that only take too long (each is still kept as a finding), while a
# crash, a leak or running out of memory still ends it.
# Several runs may share the build folder at once (one target each, say):
# building takes turns, and each run writes its seeds into a folder of its own.
set -euo pipefail
seconds=${1:-60}
build=${2:-build-fuzz}
fork=${FORK:-0}
here=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$here")
targets=(fuzz_swf fuzz_actions fuzz_user_reg fuzz_playlist fuzz_bookmarks fuzz_http_response fuzz_dvd_ifo)
if (( $# > 2 )); then
  targets=("${@:3}")
fi

"$here/bootstrap.sh" clang libclang-rt-dev
mkdir -p "$build"
(
  flock 9
  CC=clang CXX=clang++ cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_FUZZ=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" make_fuzz_seeds
) 9>"$build/.fuzz-build.lock"

seeds=$(mktemp -d "$build/seeds.XXXXXX")
trap 'rm -rf "$seeds"' EXIT
QT_QPA_PLATFORM=offscreen "$build/fuzz-bin/make_fuzz_seeds" "$seeds"

export QT_QPA_PLATFORM=offscreen
# Leaks are looked for after each input, not at exit: a target's Qt application
# is torn down after Qt's per-thread storage, which leaves its font caches behind.
export ASAN_OPTIONS=detect_leaks=1:leak_check_at_exit=0:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$here/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mode=()
if [[ $fork == 1 ]]; then
  mode=(-fork=1 -ignore_timeouts=1 -ignore_crashes=0 -ignore_ooms=0)
fi
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  found_before=$(find "$findings" -type f | wc -l)
  echo "fuzz: $target for $seconds s" >&2
  "$build/fuzz-bin/$target" "$corpus" "$seeds/$target" "${mode[@]}" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=1048576 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$build/$target.log" 2>&1 || status=1
  grep -E "^stat::number_of_executed_units|^(==[0-9]+==)?ERROR|^SUMMARY" "$build/$target.log" >&2 || true
  if [[ $fork == 1 ]]; then  # the counts of fork mode are in its last progress line
    grep -E "^#[0-9]+: cov:" "$build/$target.log" | tail -1 >&2 || true
  fi
  found_after=$(find "$findings" -type f | wc -l)
  if (( found_after > found_before )); then
    echo "fuzz: $target left $((found_after - found_before)) finding(s) in $findings" >&2
    status=1
  fi
done
exit $status
