#!/usr/bin/env bash
# The README's test command: installs what is needed, checks the formatting, builds, runs clang-tidy over
# the program's sources, and runs every test twice, in a normal build with warnings as errors (locale
# C.UTF-8; it also compiles every header on its own) and in a build under AddressSanitizer and
# UndefinedBehaviorSanitizer (locale ru_RU.UTF-8); then runs every fuzz target over its seed corpus
# and 30 seconds of new inputs (clang, ASan + UBSan); then builds the program for Windows, runs its
# tests under Wine and proves its installer (scripts/windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# The formatting first: it takes seconds and fails before any build.
bash scripts/check-format.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPPR_WERROR=ON
cmake --build build -j "$jobs"
# clang-tidy over the program's sources, on that build's compile_commands.json (.clang-tidy).
bash scripts/check-tidy.sh build
# The program takes the user's locale from the environment (Qt sets it) and no number it reads or
# writes may depend on it: the normal build's tests run under C.UTF-8, the sanitizer build's under
# ru_RU.UTF-8, which writes a decimal comma (scripts/setup.sh generates it).
LC_ALL=C.UTF-8 ctest --test-dir build --output-on-failure -j "$jobs"

# The Debian package from that build: lintian, then its program run from a scratch root.
bash scripts/check-package.sh build

# The sanitizer build needs no benchmarks, nor the headers compiled alone again; leaks count as failures.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPPR_SANITIZE=ON -DPPR_BUILD_BENCH=OFF \
  -DPPR_CHECK_HEADERS=OFF
cmake --build build-asan -j "$jobs"
LC_ALL=ru_RU.UTF-8 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The fuzz targets build only the libraries they exercise (no tests, benchmarks or window).
bash scripts/fuzz.sh 30

# The Windows build: cross-built with MinGW-w64, its tests under Wine, the installer made, installed
# into a fresh Wine prefix, run and uninstalled (scripts/windows.sh).
bash scripts/windows.sh
