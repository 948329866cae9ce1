#!/usr/bin/env bash
# Builds the fuzz targets natively (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs every target: first over its kept corpus fuzz/corpus/<target>/ (the
# seeds and the inputs of every finding fixed so far), then fuzzing for the given time.
#   bash tools/fuzz.sh [--time SECONDS] [--runs N] [--jobs J] [TARGET...]
#     --time  seconds of fuzzing per target (default 10)
#     --runs  stop each target after N runs; with --time too, at whichever comes first
#             (the long run: --runs 10000000 --time 3600)
#     --jobs  targets fuzzed at the same time (default 3)
# Fails when any target finds a crash, a sanitizer report, a leak or a timeout; the input that
# caused it is left in build-fuzz/findings/. New inputs that reached new code stay in
# build-fuzz/corpus/<target>/ (copy the interesting ones into fuzz/corpus/ by hand).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=""
runs=""
jobs=3
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --time) seconds=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        -*) echo "unknown option: $1" >&2; exit 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done

bash tools/install-deps.sh --fuzz
build=${DORVANE_FUZZ_BUILD_DIR:-build-fuzz}
mkdir -p "$build"
if ! { cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ &&
       cmake --build "$build"; } >"$build/build.log" 2>&1; then
    cat "$build/build.log"
    exit 1
fi
[ -n "$seconds$runs" ] || seconds=10
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < "$build/targets.txt"
rm -rf "$build/seeds"
"$build/make_seeds" "$build/seeds"

mkdir -p "$build/findings" "$build/logs"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_target() {
    local name=$1 program="$build/${1}_fuzz" work="$build/corpus/$1" kept="fuzz/corpus/$1"
    local seeds="$build/seeds/$1"
    mkdir -p "$work" "$seeds"
    local inputs=("$work" "$seeds")
    if [ -d "$kept" ]; then
        inputs+=("$kept")
        # Every kept input runs once before the fuzzing: a finding fixed earlier must stay fixed.
        "$program" -runs=0 -timeout=10 -rss_limit_mb=2048 "$kept" \
            >"$build/logs/$name.replay.log" 2>&1 || return 1
    fi
    local limit=()
    [ -z "$seconds" ] || limit+=(-max_total_time="$seconds")
    [ -z "$runs" ] || limit+=(-runs="$runs")
    "$program" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=1048576 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$name-" "${inputs[@]}" >"$build/logs/$name.log" 2>&1
}

for name in "${targets[@]}"; do
    [ -x "$build/${name}_fuzz" ] || { echo "no fuzz target $name" >&2; exit 2; }
done
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    ( if run_target "$name"; then echo ok; else echo failed; fi >"$build/logs/$name.status" ) &
done
wait

failed=0
for name in "${targets[@]}"; do
    if [ "$(cat "$build/logs/$name.status")" = ok ]; then
        stats=$(awk '/^stat::number_of_executed_units/ {print $2}' "$build/logs/$name.log")
        echo "fuzz $name: ok, ${stats:-?} runs"
    else
        failed=1
        echo "fuzz $name: FAILED (see $build/logs/$name.log and $build/findings/)"
        tail -n 40 "$build/logs/$name.replay.log" "$build/logs/$name.log" 2>/dev/null || true
    fi
done
exit "$failed"
