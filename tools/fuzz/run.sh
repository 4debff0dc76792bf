#!/usr/bin/env bash
# Runs the fuzz targets of fuzz/ (docs/fuzzing.md).
#
#   tools/fuzz/run.sh TARGET SECONDS     one target for that long
#   tools/fuzz/run.sh all SECONDS        every target for that long each
#   tools/fuzz/run.sh list               the targets
#
# The first run configures and builds build-fuzz/ with clang++-14 (-DSTAVADLO_FUZZ=ON). Each
# target keeps its corpus in build-fuzz/fuzz/corpus/TARGET (seeded from the railway's data at
# build time) and puts what it finds in build-fuzz/fuzz/findings/TARGET/. The exit status is 0
# when no target found anything, 1 otherwise.
#
# Environment: FUZZ_BUILD (build directory, default build-fuzz), FUZZ_JOBS (targets run at the
# same time by "all", default 1), FUZZ_ARGS (more libFuzzer flags, e.g. -seed=1).
set -euo pipefail
cd "$(dirname "$0")/../.."

targets=(kva_stu kva_tru kva_nav kva_dok kva_ztb kva_gvd protocol script sources)
build=${FUZZ_BUILD:-build-fuzz}
jobs=${FUZZ_JOBS:-1}

usage() {
    echo "usage: tools/fuzz/run.sh TARGET|all SECONDS    (targets: ${targets[*]})" >&2
    exit 2
}

[ $# -ge 1 ] || usage
if [ "$1" = list ]; then
    printf '%s\n' "${targets[@]}"
    exit 0
fi
[ $# -eq 2 ] || usage
what=$1
seconds=$2
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || usage
if [ "$what" != all ]; then
    known=0
    for t in "${targets[@]}"; do [ "$t" = "$what" ] && known=1; done
    [ $known = 1 ] || usage
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    CXX=${CXX:-clang++-14} CC=${CC:-clang-14} cmake -S . -B "$build" -DSTAVADLO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j"$(nproc)" --target fuzz_targets

# The program's own messages (a refused file, text-mode lines) would drown libFuzzer's; the
# sanitizers' reports and libFuzzer's own lines still come through.
# shellcheck disable=SC2206
extra=(${FUZZ_ARGS:-})

run_one() {
    local t=$1
    local corpus=$build/fuzz/corpus/$t findings=$build/fuzz/findings/$t log=$build/fuzz/logs/$t.log
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    local dict=()
    [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
    local status=0
    # The target's scratch directories (one per process) go where they are removed afterwards,
    # also when a finding ended the process before it could remove its own.
    local scratch
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/stavadlo-fuzz-$t.XXXXXX")
    TMPDIR=$scratch "$build/fuzz/fuzz_$t" "$corpus" "$build/fuzz/seeds/$t" \
        -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -close_fd_mask=3 \
        -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "${extra[@]}" >"$log" 2>&1 || status=$?
    rm -rf "$scratch"
    local runs rate
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    if [ $status -eq 0 ]; then
        echo "fuzz $t: ${seconds} s, ${runs:-0} inputs (${rate:-0}/s), no finding"
    else
        echo "fuzz $t: FINDING after ${runs:-?} inputs (exit $status); input in $findings/, log $log"
        grep -E '^(SUMMARY|==[0-9]+==ERROR)|runtime error|stavadlo fuzz:' "$log" | head -5 | sed 's/^/    /'
    fi
    return $status
}

if [ "$what" != all ]; then
    run_one "$what"
    exit $?
fi

# Each target's exit status goes to a file: statuses of jobs that `wait -n` has collected are
# not reliably there for a later `wait`.
statusdir=$(mktemp -d)
trap 'rm -rf "$statusdir"' EXIT
for t in "${targets[@]}"; do
    ( status=0; run_one "$t" || status=$?; echo $status >"$statusdir/$t" ) &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait
passed=0 failed=0
for t in "${targets[@]}"; do
    if [ "$(cat "$statusdir/$t" 2>/dev/null || echo 1)" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "fuzz: $passed passed, $failed failed"
[ $failed = 0 ]
