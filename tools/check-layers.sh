#!/usr/bin/env bash
# Checks the source tree's layers: a file includes only headers of its own folder
# and of the folders below it, and no headers include each other in a loop.
#
# Usage: check-layers.sh SRC_DIR DEBTS_FILE LAYER...
#   LAYER...    the folders, ground first; "a|b" puts two folders on one rank
#               (they may not include each other); "a(b,c)" is a folder on a
#               side: it includes only b and c, and only the folders after it
#               include it
#   DEBTS_FILE  upward includes not yet taken out, one "file header" a line
#               ('#' starts a comment). Only these are let through, and a listed
#               one that is gone must leave the list, so the list only shrinks.
set -euo pipefail
src=$1
debts=$2
shift 2
declare -A rank only
r=0
for layer in "$@"; do
    if [[ $layer =~ ^([^()]+)\((.*)\)$ ]]; then
        rank[${BASH_REMATCH[1]}]=$r
        only[${BASH_REMATCH[1]}]=",${BASH_REMATCH[2]},"
        r=$((r + 1))
        continue
    fi
    IFS='|' read -ra folders <<<"$layer"
    for f in "${folders[@]}"; do rank[$f]=$r; done
    r=$((r + 1))
done

declare -A owed
if [ -f "$debts" ]; then
    while read -r file header _; do
        [ -z "$file" ] || [ "${file:0:1}" = "#" ] || owed["$file $header"]=1
    done <"$debts"
fi

status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$src"
while IFS= read -r file; do
    own=${file%%/*}
    if [ -z "${rank[$own]+x}" ]; then
        echo "$file: folder '$own' has no layer" >&2
        status=1
        continue
    fi
    while IFS= read -r header; do
        [ -f "$header" ] || continue # a system or generated header
        echo "$file $header" >>"$work/edges"
        folder=${header%%/*}
        [ "$folder" = "$own" ] && continue
        if [ -n "${only[$own]+x}" ]; then
            allowed=$([[ ${only[$own]} == *",$folder,"* ]] && echo yes || true)
        else
            allowed=$([ -n "${rank[$folder]+x}" ] && [ "${rank[$folder]}" -lt "${rank[$own]}" ] && echo yes || true)
        fi
        if [ -n "$allowed" ]; then
            continue
        fi
        if [ -n "${owed["$file $header"]+x}" ]; then
            owed["$file $header"]=seen
        else
            echo "$file includes $header, which is not below '$own'" >&2
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

for debt in "${!owed[@]}"; do
    if [ "${owed[$debt]}" != seen ]; then
        echo "$debt is paid: take it out of $debts" >&2
        status=1
    fi
done

touch "$work/edges"
if ! tsort <"$work/edges" >/dev/null 2>"$work/loops"; then
    echo "Headers include each other in a loop:" >&2
    grep -v 'input contains a loop:$' "$work/loops" | sed 's/^tsort: /  /' >&2
    status=1
fi
exit $status
