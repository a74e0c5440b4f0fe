#!/usr/bin/env bash
# Installs what is missing, builds and starts the window program. Without a
# controller named (--port), it talks to the built-in simulated line.
# Without a display, the main job runs from the command line instead: identify,
# upload and report (with --port NAME|PATH against that port, otherwise against
# the built-in simulated line), and the report is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# Only the programs it runs: the tests are built by tools/test.sh.
bash tools/build.sh setkeeper setkeeper-cli
cd data
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec ../build/bin/setkeeper "$@"
fi

line=(--simulate)
if [ "${1:-}" = "--port" ] && [ -n "${2:-}" ]; then
    line=(--port "$2")
fi
echo "No display found: running the main job without a window (setkeeper-cli ${line[*]})." >&2
cli=../build/bin/setkeeper-cli
folder="$(mktemp -d "${TMPDIR:-/tmp}/setkeeper.XXXXXX")"
step() {
    echo "\$ setkeeper-cli $*" >&2
    "$cli" "$@"
}
step "${line[@]}" identify
step "${line[@]}" upload "$folder/station1.wnk"
echo "The parameter set was saved to $folder/station1.wnk" >&2
step "${line[@]}" report
