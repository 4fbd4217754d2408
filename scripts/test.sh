#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan and runs the
# whole test suite; then builds and tests everything without the Linux
# backend, fuzzes the library reader for two minutes and runs the model and
# save tests again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

# Everything but the Linux backend, built with what only Linux offers fenced
# off, and its tests run: the part that a Mac build shares (docs/macos.md).
cmake --preset portable
cmake --build --preset portable
ctest --preset portable

# A bounded fuzz run of the reader (clang, libFuzzer), from seed libraries the
# build generates. Inputs that reach new code stay in build/fuzz/corpus for
# the next run; a crash leaves its input in build/fuzz/artifacts and fails.
cmake --preset fuzz
cmake --build --preset fuzz
mkdir -p build/fuzz/corpus build/fuzz/artifacts
if ! build/fuzz/fuzz/fuzz_reader -max_total_time=120 -timeout=120 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/artifacts/ build/fuzz/corpus build/fuzz/fuzz/seeds \
    >build/fuzz/fuzz.log 2>&1; then
    tail -n 80 build/fuzz/fuzz.log
    exit 1
fi
grep -E '^(#[0-9]+ +DONE|Done |stat::)' build/fuzz/fuzz.log

# The model and save tests under ThreadSanitizer. The tsan test preset sets
# TSAN_OPTIONS: the suppressions and ignore_noninstrumented_modules=1 for
# Qt's own code (see tests/tsan.supp), and die_after_fork=0, since QProcess
# starts its children in a way TSan takes for a fork of a threaded process.
tsan_tests=(tst_importermodel tst_save tst_selection tst_rowlistmodel tst_endtoend
    tst_overlappingreads tst_savereliability tst_faceimageprovider tst_saveflow tst_onestate
    tst_cloudidentity)
cmake --preset tsan
cmake --build --preset tsan --target "${tsan_tests[@]}"
ctest --preset tsan -R "^($(IFS='|' && echo "${tsan_tests[*]}"))\$"
