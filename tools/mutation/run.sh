#!/usr/bin/env bash
# Puts single-line faults into a copy of the tree, one at a time, builds it and runs the test
# suite (without the whole-day matrix), and reports which faults the suite caught
# (docs/mutation.md).
#
#   tools/mutation/run.sh [FAULTS]          every fault of the list (default tools/mutation/faults.txt)
#   tools/mutation/run.sh --check [FAULTS]  only checks that every fault applies to the tree
#
# The copy is the tree as it is now, committed or not (git's list of files), in
# $MUTATION_WORK (default: a new temporary directory, removed afterwards). MUTATION_JOBS sets
# the build and test parallelism (default 4). A markdown table of the results goes to
# $MUTATION_REPORT when that is set. Exit status 0 when every fault that builds was caught.
set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true  # '&' in a replacement is a plain character
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

check_only=0
if [ "${1:-}" = --check ]; then
    check_only=1
    shift
fi
faults=${1:-tools/mutation/faults.txt}
jobs=${MUTATION_JOBS:-4}
[ -f "$faults" ] || { echo "tools/mutation/run.sh: no fault list $faults" >&2; exit 2; }

# ---- the list: parallel arrays, one entry per fault
names=() files=() nears=() froms=() tos=()
parse() {
    local line key value name="" file="" near="" from="" to="" have_to=0 n=0
    flush() {
        if [ -n "$name$file$from" ]; then
            if [ -z "$name" ] || [ -z "$file" ] || [ -z "$from" ] || [ $have_to = 0 ]; then
                echo "tools/mutation/run.sh: $faults: fault $((n + 1)) lacks fault:, file:, from: or to:" >&2
                exit 2
            fi
            names+=("$name") files+=("$file") nears+=("$near") froms+=("$from") tos+=("$to")
            n=$((n + 1))
        fi
        name="" file="" near="" from="" to="" have_to=0
    }
    while IFS= read -r line || [ -n "$line" ]; do
        case "$line" in
        '#'*) continue ;;
        '') flush; continue ;;
        esac
        key=${line%%:*}
        value=${line#*:}
        value=${value# }
        case "$key" in
        fault) name=$value ;;
        file) file=$value ;;
        near) near=$value ;;
        from) from=$value ;;
        to) to=$value; have_to=1 ;;
        *) echo "tools/mutation/run.sh: $faults: unknown line: $line" >&2; exit 2 ;;
        esac
    done <"$faults"
    flush
}
parse

# Writes the faulty text of fault $1 for the file under tree $2 to stdout; fails with a
# message when the fault does not apply exactly once.
faulty_text() {
    local i=$1 tree=$2 content pre rest stripped count
    local path=$tree/${files[$i]} from=${froms[$i]} near=${nears[$i]}
    [ -f "$path" ] || { echo "no file ${files[$i]}" >&2; return 1; }
    content=$(cat "$path"; printf x)
    content=${content%x}
    if [ -n "$near" ]; then
        [[ "$content" == *"$near"* ]] || { echo "'$near' is not in ${files[$i]}" >&2; return 1; }
        pre=${content%%"$near"*}
        rest=${content:${#pre}}
        [[ "$rest" == *"$from"* ]] || { echo "'$from' does not follow '$near' in ${files[$i]}" >&2; return 1; }
    else
        pre=""
        rest=$content
        stripped=${content//"$from"/}
        count=$(((${#content} - ${#stripped}) / ${#from}))
        [ "$count" = 1 ] || { echo "'$from' occurs $count times in ${files[$i]}" >&2; return 1; }
    fi
    printf '%s' "$pre${rest/"$from"/"${tos[$i]}"}"
}

bad=0
for i in "${!names[@]}"; do
    if ! faulty_text "$i" "$root" >/dev/null; then
        echo "  fault $((i + 1)): ${names[$i]}" >&2
        bad=1
    fi
done
[ $bad = 0 ] || exit 2
if [ $check_only = 1 ]; then
    echo "${#names[@]} faults, each applies to the tree"
    exit 0
fi

# ---- the copy of the tree, built once
work=${MUTATION_WORK:-}
if [ -z "$work" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/stavadlo-mutation.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
tree=$work/tree
build=$work/build
mkdir -p "$tree"
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    [ -f "$f" ] && printf '%s\0' "$f"
done | tar -cf - --null -T - | tar -xmf - -C "$tree"  # -m: never older than a build of an earlier copy

echo "== building the copy in $work"
cmake -S "$tree" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/configure.log"
# The tests' scratch directories go into the copy's own temporary directory, so that nothing
# else running on the machine (another checkout's tests) shares them.
mkdir -p "$work/tmp"
export TMPDIR=$work/tmp
run_suite() {
    ctest --test-dir "$build" -LE day -j"$jobs" --timeout 300 --stop-on-failure >"$work/ctest.log" 2>&1
}
# A fault counts as caught when the tests that failed fail again on their own. When they pass
# then, the first failure was another test's flake (and the stop after it may have hidden the
# real one): the whole suite runs once more to the end, and its failures are tried again.
suite_fails() {
    run_suite && return 1
    cp "$work/ctest.log" "$work/ctest-first.log"
    ctest --test-dir "$build" --rerun-failed --timeout 300 >"$work/rerun.log" 2>&1 || return 0
    ctest --test-dir "$build" -LE day -j"$jobs" --timeout 300 >"$work/ctest.log" 2>&1 && return 1
    cp "$work/ctest.log" "$work/ctest-first.log"
    ctest --test-dir "$build" --rerun-failed --timeout 300 >"$work/rerun.log" 2>&1 && return 1
    return 0
}
cmake --build "$build" -j"$jobs" >"$work/build.log" 2>&1 || { echo "the unchanged tree does not build: $work/build.log" >&2; exit 1; }
! suite_fails || { echo "the unchanged tree fails its tests: $work/ctest-first.log" >&2; exit 1; }

# ---- each fault on its own
caught=0 missed=0 unbuilt=0
rows=()
for i in "${!names[@]}"; do
    f=${files[$i]}
    cp -p "$tree/$f" "$work/original"
    faulty_text "$i" "$tree" >"$work/faulty"
    cp "$work/faulty" "$tree/$f"
    result= by=
    if ! cmake --build "$build" -j"$jobs" >"$work/build.log" 2>&1; then
        if grep -q '^kvac: ' "$work/build.log"; then
            # The build compiles the railway's data, checked against the program's own tables.
            result=caught
            caught=$((caught + 1))
            by="kvac: $(grep -m1 '^kvac: ' "$work/build.log" | cut -c7-80)"
        else
            result="does not build"
            unbuilt=$((unbuilt + 1))
        fi
    elif ! suite_fails; then
        result=MISSED
        missed=$((missed + 1))
    else
        result=caught
        caught=$((caught + 1))
        # The first test that failed.
        by=$(sed -n '/tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\).*/\1/p' "$work/ctest-first.log" | head -1)
    fi
    # Back to the original text, newer than the faulty build so that it is rebuilt.
    cp "$work/original" "$tree/$f"
    touch "$tree/$f"
    printf '%-15s %s (%s)%s\n' "$result" "${names[$i]}" "$f" "${by:+ by $by}"
    rows+=("| $((i + 1)) | ${names[$i]} | \`$f\` | $result | ${by:+\`$by\`} |")
done
cmake --build "$build" -j"$jobs" >"$work/build.log" 2>&1 || true

total=${#names[@]}
summary="$caught of $((total - unbuilt)) faults caught, $missed missed ($unbuilt of $total did not build)"
echo "$summary"
if [ -n "${MUTATION_REPORT:-}" ]; then
    {
        echo "$summary"
        echo
        echo "| # | fault | file | result | first failing test |"
        echo "|---|---|---|---|---|"
        printf '%s\n' "${rows[@]}"
    } >"$MUTATION_REPORT"
fi
[ $missed = 0 ]
