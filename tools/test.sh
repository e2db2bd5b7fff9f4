#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build with clang-tidy on the changed files
# (tools/lint.sh) and all tests, then the Debian package (tools/package.sh, package-check.sh),
# then the GUI-free libraries' unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer and under ThreadSanitizer, then the fuzz
# targets for half a minute each (tools/fuzz.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$root/tools/setup.sh"

# Configured for the /usr prefix, so that the Debian package is made from this build.
configure_and_build "$root/build" -DCMAKE_INSTALL_PREFIX=/usr
"$root/tools/lint.sh"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

# The Debian package of that build, checked with lintian and run from the unpacked files.
"$root/tools/package-check.sh" "$("$root/tools/package.sh" "$root/build")"

# The sanitizer runs build only the unit tests they run.
build_target=dezimo_unit_tests configure_and_build "$root/build-asan" -DDEZIMO_SANITIZE=ON -DDEZIMO_WITH_GUI=OFF -DDEZIMO_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -L unit

# Data races and lock-order inversions: the first report ends the test with an error. The
# hour-long runs are left out: the three calculator simulations and the filter-order comparison
# run on one thread, so they show no race, and would take many minutes here (this build computes
# the filters' fused multiply-adds in the C library); the offline pipeline's threads are checked
# by its run that fails or is stopped part-way.
build_target=dezimo_unit_tests configure_and_build "$root/build-tsan" -DDEZIMO_TSAN=ON -DDEZIMO_WITH_GUI=OFF -DDEZIMO_BENCH=OFF
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tools/tsan.supp" \
    ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" -L unit \
    -E 'SlidingWindowOf7200Seconds|ThirtyMinuteBlockClosesInTheFirstPassAfterTheHalfHour|Leq120AfterOneHourOfConstant100dB|Channel1AgreesWithThePlainOrderWithin1e12InEnergy|RecordsEqualTheOneThreadRunBitForBit'

# The file readers under libFuzzer, for a bounded time.
"$root/tools/fuzz.sh"
