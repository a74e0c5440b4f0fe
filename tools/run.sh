#!/usr/bin/env bash
# Installs what is missing, builds and starts the window program. Without a
# controller named (--port), it talks to the built-in simulated line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
cd data
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting under a virtual display (xvfb-run)." >&2
    exec xvfb-run -a ../build/src/ui/setkeeper "$@"
fi
exec ../build/src/ui/setkeeper "$@"
