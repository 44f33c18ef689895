#!/usr/bin/env bash
# Configures and builds the program and its tests in build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF "$@"
cmake --build "$top/build" -j "$(nproc)"
