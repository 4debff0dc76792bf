#!/usr/bin/env bash
# Checks the direction between the subsystems of src/ (docs/architecture.md): a file may include
# headers of its own subsystem and of those below it, never of one above it, and call only the
# functions those declare. Prints every include and call that runs upward and exits 1 when
# there is one.
#
#   tools/check_layers.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root/src"

# Lowest first.
layers=(common platform messages layout timetable interlocking traffic dispatcher exercise console)

# Known exceptions, each FILE:INCLUDE, until they are broken; none are left. No file below the
# console includes console/world.h: each subsystem takes its own view of the run.
allowed=()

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

# Calls run the same way: a file calls the functions that its own subsystem and those below it
# declare, never one that only a higher subsystem's header declares (world.h lets every file
# see them all). The names are the free functions declared at the start of a header's line;
# a name declared in a lower subsystem too counts as the lower one's.
#
# Known upward calls, each FILE:FUNCTION, until they are broken. The list is to shrink, never
# grow.
allowedCalls=(
)
declared() {
    find "$1" -name '*.h' -exec sed -nE 's/^[A-Za-z][A-Za-z0-9_:<>,&* ]* [&*]?([A-Za-z_][A-Za-z0-9_]*)\(.*/\1/p' {} + | sort -u
}
calls=0
below=""
for dir in "${layers[@]}"; do
    below=$(printf '%s\n%s\n' "$below" "$(declared "$dir")" | sed '/^$/d' | sort -u)
    own=$(rank "$dir")
    higher=""
    for up in "${layers[@]}"; do
        [ "$(rank "$up")" -gt "$own" ] && higher=$(printf '%s\n%s\n' "$higher" "$(declared "$up")")
    done
    names=$(comm -23 <(echo "$higher" | sed '/^$/d' | sort -u) <(echo "$below"))
    [ -z "$names" ] && continue
    pattern="\\b($(echo "$names" | paste -sd'|'))\\("
    while IFS= read -r file; do
        while IFS= read -r name; do
            case " ${allowedCalls[*]} " in *" $file:$name "*) continue ;; esac
            echo "upward call: src/$file calls $name, which only a subsystem above $dir declares"
            calls=1
        done < <(sed 's://.*$::' "$file" | grep -oE "$pattern" | sed 's/($//' | sort -u)
    done < <(find "$dir" -name '*.h' -o -name '*.cpp' | sort)
done
if [ "$calls" -eq 0 ]; then echo "no upward call between ${layers[*]}"; else status=1; fi
exit "$status"

