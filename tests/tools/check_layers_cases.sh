#!/usr/bin/env bash
# The layer check on small trees: each case builds a tree, runs the check and
# compares its verdict (and the line it prints) with what the case expects.
set -uo pipefail
check=$1
layers=(low mid "top|other" "aside(low)" front)
failures=0

# case NAME EXPECTED_STATUS EXPECTED_TEXT DEBTS FILE=CONTENT...
case_() {
    local name=$1 want=$2 text=$3 debts=$4
    shift 4
    local dir
    dir=$(mktemp -d)
    mkdir -p "$dir"/{low,mid,top,other,aside,front,stray}
    for spec in "$@"; do
        printf '%b\n' "${spec#*=}" >"$dir/${spec%%=*}"
    done
    printf '%b' "$debts" >"$dir/debts.txt"
    local out status
    out=$(bash "$check" "$dir" "$dir/debts.txt" "${layers[@]}" 2>&1)
    status=$?
    if [ "$status" -ne "$want" ] || [[ "$out" != *"$text"* ]]; then
        echo "FAIL $name: status $status (want $want), output: $out"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
    rm -rf "$dir"
}

case_ "downward includes pass" 0 "" "" \
    low/a.h= 'mid/b.h=#include "low/a.h"' 'top/c.cpp=#include "mid/b.h"\n#include "low/a.h"' \
    'front/f.cpp=#include "top/c.h"\n#include "aside/s.h"' top/c.h= aside/s.h=
case_ "an upward include fails" 1 "mid/b.h includes top/c.h" "" \
    'mid/b.h=#include "top/c.h"' top/c.h=
case_ "folders of one rank keep apart" 1 "top/c.cpp includes other/d.h" "" \
    'top/c.cpp=#include "other/d.h"' other/d.h=
case_ "a side folder includes only what it names" 1 "aside/s.cpp includes mid/b.h" "" \
    'aside/s.cpp=#include "mid/b.h"\n#include "low/a.h"' mid/b.h= low/a.h=
case_ "a folder before a side folder cannot include it" 1 "top/c.cpp includes aside/s.h" "" \
    'top/c.cpp=#include "aside/s.h"' aside/s.h=
case_ "a listed debt passes" 0 "" "mid/b.h top/c.h\n" \
    'mid/b.h=#include "top/c.h"' top/c.h=
case_ "a paid debt must leave the list" 1 "mid/b.h top/c.h is paid" "mid/b.h top/c.h\n" \
    mid/b.h= top/c.h=
case_ "headers in a loop fail" 1 "loop" "" \
    'low/a.h=#include "low/b.h"' 'low/b.h=#include "low/a.h"'
case_ "a folder without a layer fails" 1 "has no layer" "" \
    stray/x.h=

[ "$failures" -eq 0 ]
