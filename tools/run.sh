#!/usr/bin/env bash
# Sets up, builds the program and the libraries it loads, and starts it on the virtual cable.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/setup.sh"
# A build folder that is already configured (by the test command, say) is used as it stands:
# configuring it again with other warning flags would rebuild every target. Only a missing one
# is configured, as a user's build.
if [ ! -f "$top/build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
fi
cmake --build "$top/build" -j "$(nproc)" --target newquarn quarn_vgba quarn_d2xx quarn_unrar_dll
export QUARN_D2XX_LIBRARY="$top/build/lib/libquarn-vgba.so"
exec "$top/build/app/newquarn" "$@"
