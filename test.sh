#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan and runs the whole suite
# (each test gets its headless drivers and time limit from CMake). Line tables are
# all the sanitizers' reports need, and the benchmarks are not part of the suite
# (the release build builds them): both keep the build small on a small disk.
# A fresh clone's build is mostly the tests: each test program is compiled in
# batches of sixteen files, and the tests' own code without optimisation (the
# libraries they test keep -O1), which cuts the build's processor time by
# about four fifths for the tests. The libraries and the tools are compiled
# in batches of sixteen as well, which saves about two fifths of theirs, and
# the tools no test runs (picture generators, measuring programs) are left
# out. A batch of sixteen test files takes up to about 1.3 GB while it
# compiles, so the build runs one compiler per processor and no more.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/deps.sh"
build="$root/build/asan"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
    -DSOL_SANITIZE=ON -DSOL_BENCH=OFF -DSOL_UNITY_BATCH=16 -DSOL_UNITY_LIBRARIES=ON -DSOL_EVERY_TOOL=OFF \
    -DSOL_TEST_OPTIMIZE=-O0 \
    "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
