#!/usr/bin/env bash
# The fuzz and model tests for much longer than ./test runs them, under
# AddressSanitizer and UndefinedBehaviorSanitizer.
# Usage: tools/fuzz-long.sh [seed]
#   seed                 CROMLET_SEED for the random sessions; random when not given
#   CROMLET_FUZZ_RUNS    inputs for the fuzz tests (default 10000; ./test uses 200)
#   CROMLET_MODEL_STEPS  steps of each model test (default 50000; ./test uses 3000 and 2000)
# The defaults take several minutes on two cores, the two model tests about
# equally long. A failure prints its seed and last steps; run the script
# again with that seed to repeat it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test

seed=${1:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
export CROMLET_SEED=$seed
export CROMLET_FUZZ_RUNS=${CROMLET_FUZZ_RUNS:-10000}
export CROMLET_MODEL_STEPS=${CROMLET_MODEL_STEPS:-50000}
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
echo "seed $seed, $CROMLET_FUZZ_RUNS fuzz inputs, $CROMLET_MODEL_STEPS model steps"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCROMLET_SANITIZE=ON \
  -DCROMLET_BENCHMARKS=OFF -DCROMLET_REAL_WINDOW_TESTS=OFF >/dev/null
cmake --build build/sanitize -j "$(nproc)" --target unit_tests widget_model

status=0
run() {
  echo "== $*"
  "$@" || status=1
}
# The number syntax, the listing reader, raw dumps and save states: seeded by their own fixed seeds,
# so a longer run reaches inputs past those of ./test.
run build/sanitize/tests/unit_tests --gtest_filter='Fuzz.*:CramDumpFuzz.*:StateFuzz.*'
# Loading arbitrary bytes, every handler at random, and the edit commands' model.
run build/sanitize/tests/widget_model --gtest_filter='LoadFuzzTest.*:EveryHandlerModelTest.*:EditModelTest.*'

if [ $status -eq 0 ]; then echo "seed $seed: passed"; else echo "seed $seed: FAILED"; fi
echo "repeat with: CROMLET_FUZZ_RUNS=$CROMLET_FUZZ_RUNS CROMLET_MODEL_STEPS=$CROMLET_MODEL_STEPS tools/fuzz-long.sh $seed"
exit $status
