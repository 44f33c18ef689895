#!/usr/bin/env bash
# Sets up, builds and starts the program on the virtual cable.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/setup.sh"
bash "$top/tools/build.sh"
export QUARN_D2XX_LIBRARY="$top/build/lib/libquarn-vgba.so"
exec "$top/build/app/newquarn" "$@"
