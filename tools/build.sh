#!/usr/bin/env bash
# Configures and builds into build/ (warnings are errors under CI=true).
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSETKEEPER_WERROR=$werror "${launcher[@]}" >/dev/null
cmake --build build --parallel "$(nproc)"
