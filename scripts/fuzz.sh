#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, ASan, UBSan) and runs each for
# SECONDS (default 600), JOBS at a time (default 2), on a copy of its seed corpus from
# fuzz/corpus/; TARGET... runs only those (default: all).
# Prints for each target the executions, the coverage of libFuzzer's last report and any
# crash with the path of its reproducer. The work folder (corpora grown, logs, crashes)
# is kept; its path is printed.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
seconds=${1:-600}
jobs=${2:-2}
targets=(ini regex template rtf qdpx officedoc officeparts coders codebook project csv)
if [ $# -gt 2 ]; then
    targets=("${@:3}")
fi
if ! [[ $seconds =~ ^[0-9]+$ && $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/fuzz.sh [SECONDS [JOBS [TARGET...]]]" >&2
    exit 2
fi

./scripts/dev.sh install clang libclang-rt-dev
[ -f build-fuzz/CMakeCache.txt ] || cmake --preset fuzz
cmake --build --preset fuzz --target "${targets[@]/%/_fuzz}"

work=$(mktemp -d "${TMPDIR:-/tmp}/tessmark-fuzz.XXXXXX")
echo "Fuzzing each target for ${seconds} s, ${jobs} at a time, in $work"

run_target() {
    local target=$1 dir=$work/$1
    mkdir -p "$dir/corpus" "$dir/crashes"
    # The committed corpus stays as it is: libFuzzer adds what it finds to its copy.
    cp -r "fuzz/corpus/$target/." "$dir/corpus/"
    local options=(-max_total_time="$seconds" -timeout=20 -print_final_stats=1
        -artifact_prefix="$dir/crashes/")
    [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
    LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
        "build-fuzz/fuzz/${target}_fuzz" "${options[@]}" "$dir/corpus" >"$dir/log" 2>&1 || true
}

running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
wait

status=0
printf '%-11s %12s %8s %8s  %s\n' target executions cov ft result
for target in "${targets[@]}"; do
    dir=$work/$target
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
    last=$(grep -E '^#[0-9]+.* cov: ' "$dir/log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    result="no crash"
    found=$(find "$dir/crashes" -type f | head -1)
    if [ -n "$found" ]; then
        # The oracle's own words when it was an oracle that failed, else the sanitizer's.
        summary=$(grep -m1 '^oracle failed' "$dir/log" || grep -m1 '^SUMMARY' "$dir/log" || true)
        result="CRASH $found ($summary)"
        status=1
    fi
    printf '%-11s %12s %8s %8s  %s\n' "$target" "${executions:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
echo "Logs: $work/<target>/log"
exit "$status"
