#!/usr/bin/env bash
# Records what a build writes, so that a change meant to leave behaviour alone can be checked
# byte for byte against the build before it:
#
#   tools/compare_outputs.sh record BUILD_DIR OUT_DIR    record BUILD_DIR's outputs into OUT_DIR
#   tools/compare_outputs.sh compare REF_DIR NEW_DIR     exit 0 when both hold the same bytes
#
# What is recorded: the compiled data files, the whole-day matrix of the automatic dispatcher
# (every run's PROTOKOL.DAT and DENIK.TXT and the summary), the punctuality report of a few of
# those runs, headless scenarios that snapshot the screens, a clicked-over diagram and
# trains on the move, and sessions saved with F9.
set -euo pipefail

usage() {
    sed -n '4,5p' "$0" >&2
    exit 2
}

record() {
    local build out data
    build=$(cd "$1" && pwd)
    mkdir -p "$2"
    out=$(cd "$2" && pwd)
    data="$build/share/stavadlo"
    rm -rf "${out:?}"/*
    mkdir -p "$out/data" "$out/day" "$out/report" "$out/snap"

    # The compiler: the six files it writes from data/.
    local src
    src=$(cd "$(dirname "$0")/.." && pwd)
    "$build/kvac" --data "$src/data" --out "$out/data" >"$out/data/kvac.out" 2>&1

    # The matrix: 24 start hours on eight dates.
    local work
    work=$(mktemp -d)
    "$build/stavadlo-day" --data "$data" --work "$work" -v >"$out/day/summary.txt" 2>&1 || true
    # The summary ends with the time the matrix took, which no build repeats.
    sed -i -E "s/; ([0-9]+ jobs, )?[0-9.]+ s\$//" "$out/day/summary.txt"
    local run
    for run in "$work"/*/; do
        run=$(basename "$run")
        [ -f "$work/$run/PROTOKOL.DAT" ] || continue
        mkdir -p "$out/day/$run"
        cp "$work/$run/PROTOKOL.DAT" "$work/$run/DENIK.TXT" "$out/day/$run/"
    done
    for run in 10.06.2001-5 15.07.2001-14; do
        if [ -d "$work/$run" ]; then
            "$build/stavadlo-report" -C "$work/$run" >"$out/report/$run.txt" 2>&1 || true
            "$build/stavadlo-report" -C "$work/$run" --csv >"$out/report/$run.csv" 2>&1 || true
        fi
    done
    rm -rf "$work"

    # Headless scenarios.
    local name
    scenario() {
        name=$1
        shift
        local dir="$out/snap/$name"
        mkdir -p "$dir"
        # The six compiled files only: a KVA.SUP left in the data folder by a run started there
        # would otherwise start every scenario with that run's trainset plan.
        local f
        for f in KVA.STU KVA.TRU KVA.NAV KVA.DOK KVA.ZTB KVA.GVD; do cp "$data/$f" "$dir/"; done
        cat >"$dir/script.txt"
        (cd "$dir" && "$build/stavadlo" --headless -C . --now 2001-06-10T08:00:00 "$@" \
            --script script.txt >stdout.txt 2>&1; echo "exit $?" >>stdout.txt) || true
        rm -f "$dir"/KVA.STU "$dir"/KVA.TRU "$dir"/KVA.NAV "$dir"/KVA.DOK "$dir"/KVA.ZTB "$dir"/KVA.GVD
    }

    # Title and parameters screens, then the start.
    scenario start <<'EOF'
snapshot title.png
key enter
wait 1s
snapshot params.png
key enter
wait 1s
snapshot after-enter.png
key enter
wait 2s
snapshot diagram.png
key alt+x
EOF

    # Every screen of the main loop at 6:00, and the key help.
    {
        echo "until 06:00"
        echo "snapshot placed.png"
        for k in F1 F2 F3 F4 F5 F6 F7 F8 F9; do
            echo "key $k"
            echo "wait 1s"
            echo "snapshot key-$k.png"
            echo "key esc"
            echo "wait 1s"
            echo "snapshot after-$k.png"
        done
        echo "key ?"
        echo "wait 1s"
        echo "snapshot help.png"
        echo "key esc"
        echo "key F10"
        echo "wait 2s"
        echo "snapshot pause.png"
        echo "key F10"
        echo "until 06:10"
        echo "snapshot end.png"
        echo "key alt+x"
    } | scenario screens --date 10.06.2001 --hour 6

    # A grid of left and right clicks over the whole screen at 5:00, pictures in between.
    {
        local x y n=0
        for y in $(seq 20 24 470); do
            for x in $(seq 8 24 632); do
                echo "click $x $y"
                echo "wait 300ms"
                n=$((n + 1))
                if [ $((n % 40)) -eq 0 ]; then echo "snapshot grid-$n.png"; fi
            done
        done
        for y in $(seq 30 40 470); do
            for x in $(seq 20 40 620); do
                echo "click $x $y right"
                echo "wait 200ms"
            done
            echo "snapshot right-$y.png"
        done
        echo "key alt+x"
    } | scenario clicks --date 10.06.2001 --hour 5

    # Every element's hit spot clicked in turn, then in pairs a few elements apart (start and
    # end of a route, points, signals), at 5:00 and with time passing between the clicks.
    local spots="
    561,262 561,250 525,346 525,334 471,346 471,334 339,358 339,346 285,346 285,358 309,286
    309,274 141,322 141,334 135,346 135,358 81,358 81,346 81,334 81,322 573,142 573,130 519,130
    519,142 387,142 387,154 333,142 333,154 183,130 189,142 189,154 177,178 171,190 123,190
    123,202 105,190 105,202 51,202 51,190 123,250 123,262 519,262 531,238 543,334 453,346
    357,346 357,358 267,346 291,286 171,346 171,334 159,358 159,370 57,346 591,142 567,154
    501,142 405,142 405,130 315,142 213,142 117,142 117,154 99,142 99,154 33,190 93,250 590,262
    590,250 590,238 506,262 546,238 552,346 560,334 498,346 498,334 444,346 366,346 368,358
    312,358 312,346 258,346 338,286 338,274 282,286 180,346 180,334 173,358 173,370 108,358
    108,346 111,334 111,322 48,346 600,142 546,130 546,142 550,154 492,142 416,130 414,142
    360,142 360,154 306,142 222,142 150,130 152,142 152,154 82,142 82,154 147,178 147,190
    149,202 78,202 78,190 24,190 81,250 67,238 152,250 152,262 495,262 561,346 435,346 375,346
    249,346 273,286 189,334 189,346 39,346 609,142 483,142 423,142 297,142 231,142 15,190 69,250
    561,238 93,238 474,262 462,280 496,298 572,298 606,322 587,346 418,346 392,347 232,346
    206,346 248,286 205,297 217,287 205,324 200,334 17,347 625,143 470,143 453,143 435,143
    283,143 264,143 245,143 5,203 2,237 14,251 47,250"
    {
        local -a s=($spots)
        local i j k n=0
        # Spots 0..40 are signals, 67..119 station tracks: a signal, then a track to route to.
        for ((k = 0; k < 6; k++)); do
            for ((i = 0; i <= 40; i++)); do
                j=$((67 + (i * 7 + k * 9) % 53))
                echo "click ${s[i]%,*} ${s[i]#*,}"
                echo "wait 400ms"
                echo "click ${s[j]%,*} ${s[j]#*,}"
                echo "wait 3s"
                n=$((n + 1))
                if [ $((n % 20)) -eq 0 ]; then echo "snapshot route-$n.png"; fi
            done
        done
        # Every spot in turn, left and right, as a careless person would.
        for ((i = 0; i < ${#s[@]}; i++)); do
            echo "click ${s[i]%,*} ${s[i]#*,}"
            echo "wait 500ms"
            if [ $((i % 3)) -eq 0 ]; then echo "click ${s[i]%,*} ${s[i]#*,} right"; fi
            if [ $((i % 30)) -eq 0 ]; then echo "snapshot any-$i.png"; fi
        done
        echo "key alt+x"
    } | scenario routes --date 10.06.2001 --hour 5

    # The automatic dispatcher at work, a picture every ten minutes.
    {
        echo "key +"
        echo "key +"
        echo "key +"
        echo "key +"
        local h m
        for h in 14 15 16; do
            for m in 00 10 20 30 40 50; do
                echo "until $h:$m"
                echo "snapshot auto-$h$m.png"
            done
        done
        echo "key alt+x"
    } | scenario auto --date 15.07.2001 --hour 14 --auto

    # The dispatcher's clicks beside a person's.
    {
        echo "key +"
        echo "key +"
        local x
        for x in $(seq 30 50 620); do
            echo "until 05:$(printf '%02d' $(((x - 30) / 50 * 4 + 2)))"
            echo "click $x 200"
            echo "click $x 300"
            echo "snapshot mixed-$x.png"
        done
        echo "key alt+x"
    } | scenario mixed --date 20.06.2001 --hour 5 --auto

    # The session saved with F9 while the dispatcher works, STAVADLO.SAV byte for byte. The
    # first moments of each day come just after a train has entered a station section.
    local at
    for at in 14:01:31 14:06:32 14:12:22 14:25:26 14:39:05 14:48:11 14:03:17 14:21:40 15:12:33; do
        printf 'until %s\nkey F9\nwait 1s\nkey alt+x\n' "$at" | scenario "save-${at//:/}" --date 15.07.2001 --hour 14 --auto
    done
    for at in 05:03:23 05:10:16 05:24:30 05:35:00 05:09:50 06:02:02; do
        printf 'until %s\nkey F9\nwait 1s\nkey alt+x\n' "$at" | scenario "save-${at//:/}" --date 20.06.2001 --hour 5 --auto
    done
}

compare() {
    if diff -r "$1" "$2" >/dev/null; then
        echo "same: $(find "$1" -type f | wc -l) files"
    else
        diff -rq "$1" "$2" | head -40
        echo "DIFFERENT" >&2
        exit 1
    fi
}

case "${1:-}" in
    record) [ $# -eq 3 ] || usage; record "$2" "$3" ;;
    compare) [ $# -eq 3 ] || usage; compare "$2" "$3" ;;
    *) usage ;;
esac
