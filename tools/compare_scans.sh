#!/usr/bin/env bash
# The whole-day matrix of stavadlo-day run twice, scanning only what has come due (as always)
# and with --full-scan (every scan on every pass, the reference): every run's PROTOKOL.DAT and
# DENIK.TXT and the summary must be the same byte for byte.
#
#   tools/compare_scans.sh STAVADLO_DAY DATA_DIR WORK_DIR [stavadlo-day options]
set -euo pipefail
[ $# -ge 3 ] || { sed -n '6p' "$0" >&2; exit 2; }
day=$1 data=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
"$day" --data "$data" --work "$work/due" "$@" >"$work/due.txt" || true
"$day" --data "$data" --work "$work/full" --full-scan "$@" >"$work/full.txt" || true
# The summary ends with the time the matrix took.
sed -i -E 's/; ([0-9]+ jobs, )?[0-9.]+ s$//' "$work/due.txt" "$work/full.txt"
runs=$(find "$work/due" -name PROTOKOL.DAT | wc -l)
if [ "$runs" -eq 0 ]; then
    echo "compare_scans: no run left its protocol" >&2
    exit 1
fi
if ! diff -q "$work/due.txt" "$work/full.txt" >/dev/null || ! diff -r -q "$work/due" "$work/full"; then
    diff "$work/due.txt" "$work/full.txt" | head -20
    echo "compare_scans: the runs scanned when due differ from the reference" >&2
    exit 1
fi
echo "same: $runs runs, their protocols, journals and the summary"
rm -rf "$work"
