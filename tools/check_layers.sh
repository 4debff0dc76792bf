#!/usr/bin/env bash
# Checks the direction between the subsystems of src/ (docs/architecture.md): a file may include
# headers of its own subsystem and of those below it, never of one above it. Prints every
# include that runs upward and exits 1 when there is one.
#
#   tools/check_layers.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root/src"

# Lowest first.
layers=(common platform messages layout timetable interlocking traffic dispatcher session exercise console)

# Known exceptions, each FILE:INCLUDE, until they are broken.
allowed=()
# The files of the lower subsystems that still take the whole run's state (console/world.h,
# which start-up assembles) instead of the state they use. The list is to shrink, never grow.
reachingWorld=(
    dispatcher/auto_dispatcher.cpp  # moved out of console/, the player acts through clicks on the whole run
    exercise/exercise.cpp
    interlocking/internal.h
    interlocking/route_geography.cpp
    session/session_save.h
    timetable/board.cpp
    timetable/closures.cpp
    timetable/journal.cpp
    timetable/trainsets.cpp
    timetable/windows.cpp
    traffic/departure.cpp
    traffic/depot_runs.cpp
    traffic/line_movement.cpp
    traffic/protocol.cpp
    traffic/start_placing.cpp
    traffic/station_movement.cpp
    traffic/train_lookup.cpp
)
for file in "${reachingWorld[@]}"; do allowed+=("$file:console/world.h"); done

rank() {
    local i
    for i in "${!layers[@]}"; do
        if [ "${layers[$i]}" = "$1" ]; then
            echo "$i"
            return
        fi
    done
    echo -1
}

status=0
# A new folder of src/ has to take its place in the layers first.
for dir in */; do
    dir=${dir%/}
    if [ "$(rank "$dir")" -lt 0 ]; then
        echo "src/$dir is in no layer: add it to the layers of $0 and to docs/architecture.md"
        status=1
    fi
done
for dir in "${layers[@]}"; do
    own=$(rank "$dir")
    while IFS= read -r file; do
        while IFS= read -r inc; do
            case " ${allowed[*]} " in *" $file:$inc "*) continue ;; esac
            sub=${inc%%/*}
            r=$(rank "$sub")
            if [ "$r" -gt "$own" ]; then
                echo "upward include: src/$file includes $inc ($dir is below $sub)"
                status=1
            fi
        done < <(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
    done < <(find "$dir" -name '*.h' -o -name '*.cpp' | sort)
done
if [ "$status" -eq 0 ]; then echo "no upward include between ${layers[*]}"; fi
exit "$status"
