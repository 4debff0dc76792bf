#!/usr/bin/env bash
# Figures of the window program under X (Xvfb when no display is set):
#  (a) the process's share of one core while the railway runs idle at speed 9, from
#      /proc/PID/stat (utime + stime over wall time) over 60 s;
#  (b) simulated tenths per real minute at speed 1 and at speed 9, from the quit time in
#      PROTOKOL.DAT.
#
# Usage: bench/window_figures.sh [BUILD_DIR]   (default: build)
# Needs Xvfb (xvfb), xdotool and od; the data files come from BUILD_DIR/share/stavadlo.
#
# The quit's simulated time includes whatever passed before our real-time marks (loading the
# data, the first passes of the main loop, the Alt+X on its way). Two runs of different
# lengths at speed 1 carry the same overhead, so their difference divided by the difference
# of their real lengths is the clock rate alone.
set -euo pipefail

build=${1:-build}
bin=$(realpath "$build/stavadlo")
data=$(realpath "$build/share/stavadlo")
measure_s=${MEASURE_S:-60}
short_s=${SHORT_S:-10}
title="Elektronicke stavadlo"

for tool in xdotool od; do
    command -v "$tool" >/dev/null || { echo "window_figures: $tool is missing (apt-get install -y xdotool)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/window_figures.XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]]; then
    command -v Xvfb >/dev/null || { echo "window_figures: Xvfb is missing (apt-get install -y xvfb)" >&2; exit 1; }
    n=90
    while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 100); do
        [[ -e /tmp/.X11-unix/X$n ]] && xdotool getmouselocation >/dev/null 2>&1 && break
        sleep 0.1
    done
fi

now_s() { date +%s.%N; }

# Starts the program on a fresh copy of the data; sets app_pid, wid and the time the window
# appeared (window_at).
start_app() {
    local dir="$work/$1"
    rm -rf "$dir"
    cp -r "$data" "$dir"
    "$bin" -C "$dir" --date 10.06.2001 --hour 6 >"$dir.out" 2>&1 &
    app_pid=$!
    wid=""
    for _ in $(seq 400); do
        wid=$(xdotool search --name "^$title\$" 2>/dev/null | head -1 || true)
        [[ -n "$wid" ]] && break
        sleep 0.025
    done
    window_at=$(now_s)
    [[ -n "$wid" ]] || { echo "window_figures: no window appeared" >&2; cat "$dir.out" >&2; exit 1; }
    # No window manager gives the focus under Xvfb; the keys go to the focused window.
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
}

quit_app() {
    xdotool key --clearmodifiers alt+x
    quit_at=$(now_s)
    for _ in $(seq 200); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.05
    done
    local rc=0
    wait "$app_pid" || rc=$?
    app_pid=""
    [[ $rc -eq 0 ]] || { echo "window_figures: the program ended with code $rc" >&2; exit 1; }
}

cpu_ticks() {
    # Fields after the command name's closing parenthesis: utime and stime are the 12th and 13th.
    local rest
    rest=$(sed 's/^.*) //' "/proc/$1/stat")
    read -r -a f <<<"$rest"
    echo $((f[11] + f[12]))
}

# The simulated time of the last record, which the orderly quit wrote.
quit_sim_time() {
    local file="$work/$1/PROTOKOL.DAT" size
    size=$(stat -c %s "$file")
    [[ $size -ge 14 && $((size % 14)) -eq 0 ]] || { echo "window_figures: $file has $size bytes" >&2; exit 1; }
    od -An -t d4 -j $((size - 14 + 1)) -N 4 --endian=little "$file" | tr -d ' '
}

# Starts at speed 9: four "+" and five seconds for the window to settle.
start_speed9() {
    start_app "$1"
    for _ in 1 2 3 4; do xdotool key plus; sleep 0.2; done
    sleep 5
}

# (a) CPU at speed 9; the run is also the long one of the clock rate at speed 9.
start_speed9 speed9
hz=$(getconf CLK_TCK)
t0=$(now_s); c0=$(cpu_ticks "$app_pid")
sleep "$measure_s"
t1=$(now_s); c1=$(cpu_ticks "$app_pid")
cpu=$(awk -v c="$((c1 - c0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.2f", 100 * c / hz / (t1 - t0) }')
quit_app
long9_real=$(awk -v a="$window_at" -v b="$quit_at" 'BEGIN { print b - a }')
long9_sim=$(( $(quit_sim_time speed9) - 6 * 36000 ))

start_speed9 short9
sleep "$short_s"
quit_app
short9_real=$(awk -v a="$window_at" -v b="$quit_at" 'BEGIN { print b - a }')
short9_sim=$(( $(quit_sim_time short9) - 6 * 36000 ))
rate9=$(awk -v s1="$short9_sim" -v s2="$long9_sim" -v r1="$short9_real" -v r2="$long9_real" \
    'BEGIN { printf "%.1f", 60 * (s2 - s1) / (r2 - r1) }')

# (b) clock rate at speed 1: a short and a long run.
start_app short
sleep "$short_s"
quit_app
short_real=$(awk -v a="$window_at" -v b="$quit_at" 'BEGIN { print b - a }')
short_sim=$(( $(quit_sim_time short) - 6 * 36000 ))

start_app long
sleep $((short_s + measure_s))
quit_app
long_real=$(awk -v a="$window_at" -v b="$quit_at" 'BEGIN { print b - a }')
long_sim=$(( $(quit_sim_time long) - 6 * 36000 ))

rate=$(awk -v s1="$short_sim" -v s2="$long_sim" -v r1="$short_real" -v r2="$long_real" \
    'BEGIN { printf "%.1f", 60 * (s2 - s1) / (r2 - r1) }')

echo "display $DISPLAY, binary $bin"
echo "speed 9 idle: CPU $cpu % of one core over $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }') s"
echo "speed 1: short run ${short_sim} tenths in ${short_real} s, long run ${long_sim} tenths in ${long_real} s"
echo "speed 1: $rate simulated tenths per real minute (asked: 600)"
echo "speed 9: short run ${short9_sim} tenths in ${short9_real} s, long run ${long9_sim} tenths in ${long9_real} s"
echo "speed 9: $rate9 simulated tenths per real minute (asked: 5400)"
