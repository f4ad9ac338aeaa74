#!/usr/bin/env bash
# Sets up, builds and runs every test: once in an optimised build with warnings as errors, in the
# browser build (headless Chromium), once under AddressSanitizer and UndefinedBehaviorSanitizer;
# then each fuzz target runs briefly from its seeds (scripts/fuzz.sh; about two minutes on two
# cores, most of it the clang build).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

# No debug information in the tests' builds beyond line tables: it is most of a clean build's
# time on a small machine, and sanitizer reports still name files and lines.
scripts/setup.sh build -DFB_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 300

# The browser build of the same code and content, played by touch in headless Chromium. Its
# libraries are built once into a cache outside the clone (scripts/web_libs.sh).
tests/web/run.sh --build

scripts/setup.sh build-asan -DFB_WERROR=ON -DFB_SANITIZE=ON -DFB_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --timeout 600

scripts/fuzz.sh 10
