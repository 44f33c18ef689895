#!/usr/bin/env bash
# Sets up, builds and runs every test: the whole program with its window tests, the program
# alone again with make from a fresh folder, the Qt-free code again under address and
# undefined-behaviour sanitizers, and a short bounded run of each fuzzer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$top/tools/setup.sh"

# CI fails on any warning; a user's own build (tools/build.sh alone) never does.
strict=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON

echo "== build and test =="
bash "$top/tools/build.sh" "$strict"
(cd "$top/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 900)

echo "== the program alone, built with make from a fresh folder =="
# With make, a file that one target generates (the sounds, the GBA images, the logo) is there
# for another only when that one depends on the first; Ninja finds the file's maker anyway, so
# the build above cannot tell. Build type None (no optimisation, no debug information)
# compiles quickest.
rm -rf "$top/build-make"
cmake -S "$top" -B "$top/build-make" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=None
cmake --build "$top/build-make" -j "$jobs" --target newquarn

echo "== sanitizers (Qt-free code) =="
cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$strict" \
  -DQUARN_WITH_QT=OFF -DQUARN_SANITIZE=ON -DQUARN_BENCH=OFF
cmake --build "$top/build-asan" -j "$jobs"
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" --timeout 900)

echo "== fuzzers =="
if command -v clang++ >/dev/null 2>&1; then
  cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$strict" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUARN_WITH_QT=OFF -DQUARN_FUZZ=ON -DQUARN_BENCH=OFF
  cmake --build "$top/build-fuzz" -j "$jobs"
  (cd "$top/build-fuzz" && ctest --output-on-failure -j "$jobs" -L fuzz --no-tests=ignore)
else
  echo "clang++ not found: fuzzers skipped"
fi
