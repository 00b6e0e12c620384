#!/usr/bin/env bash
# Builds the benchmarks (Release, FOAMFREEZE_BENCH=ON) and prints their table: one iteration,
# the floor of library calls, each kernel, whole runs through the JVM against the native loop,
# and the NumPy peer (the same column in whole-array NumPy) with the ratios; then the schemes
# side by side and the check of the vector exp and pow against the C library
# (FOAMFREEZE_VERIFY_COUNT arguments per function and instruction set, default 1e9).
# Takes several minutes.
# Usage: scripts/bench.sh [BUILD_DIR] [extra cmake arguments, e.g. -DFOAMFREEZE_AVX2=ON]
# FOAMFREEZE_SIMD=scalar|sse2|avx2|avx512 runs the library on that instruction set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-bench}
shift || true
"$root/scripts/deps.sh"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DFOAMFREEZE_BENCH=ON -DFOAMFREEZE_TESTS=OFF \
  "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target foamfreeze foamfreeze-bench foamfreeze-bench-jar \
  foamfreeze-verify-math >/dev/null

echo "machine: $(nproc) CPUs, $(lscpu | sed -n 's/^Model name: *//p' | head -1)"

# The NumPy peer first, on its own: "NumPy ns per node-iteration at numSpace N: X" per grid.
peer=$(/usr/bin/python3 "$root/bench/numpy_peer.py" 100 1000 10000 100000)
echo "$peer"
numpy_flags=()
while read -r nodes ns; do
  numpy_flags+=("--numpy=$nodes:$ns")
done < <(sed -n 's/^NumPy ns per node-iteration at numSpace \([0-9]*\): \([0-9.]*\)$/\1 \2/p' \
  <<<"$peer")

# Whole runs through the JVM: numSpace 100 for 20000 iterations, numSpace 100000 for 500 (a
# few seconds). Three JVMs, one after another: the median of their medians, since one process
# alone can land on a burst of load from elsewhere on a shared machine.
classpath="$dir/foamfreeze-bench.jar:$dir/foamfreeze.jar"
jvm_flags=()
for run in "100 20000 11" "100000 500 5"; do
  read -r nodes max_iter runs <<<"$run"
  ns=$(for round in 1 2 3; do
    java -Dfoamfreeze.library="$dir/libfoamfreeze.so" -cp "$classpath" BenchRun \
      "$nodes" "$max_iter" "$runs" | sed -n 's/^jvm_run_ns //p'
  done | sort -n | sed -n 2p)
  jvm_flags+=("--jvm_run=$nodes:$max_iter:$ns")
done

"$dir/bench/foamfreeze-bench" --benchmark_repetitions=11 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.05 --benchmark_enable_random_interleaving=true \
  "${jvm_flags[@]}" "${numpy_flags[@]}"

# Whole runs of the explicit and the implicit scheme, one after the other on one core: the
# default column at equal front accuracy, and the wet columns. About ten seconds. The figures
# above do not depend on it, so a build failure here is reported and passed over.
echo
echo "schemes:"
if cmake --build "$dir" -j "$(nproc)" --target foamfreeze-implicit-bench >"$dir/implicit-bench.log" 2>&1
then
  "$dir/bench/foamfreeze-implicit-bench"
else
  echo "foamfreeze-implicit-bench does not build (see $dir/implicit-bench.log); skipped"
fi
echo
"$dir/bench/foamfreeze-verify-math" --count "${FOAMFREEZE_VERIFY_COUNT:-1000000000}" --threads 8
