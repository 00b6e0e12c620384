#!/usr/bin/env bash
# Builds the benchmarks (Release, FOAMFREEZE_BENCH=ON) and prints their table: one iteration,
# the floor of library calls, each kernel, report snapshots, and whole runs through the JVM
# against the native loop; then the NumPy peer (the same column in whole-array NumPy) and the
# check of the vector exp and pow against the C library (FOAMFREEZE_VERIFY_COUNT arguments per
# function and instruction set, default 1e9). Takes several minutes.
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

nodes=100
max_iter=20000
runs=11
echo "machine: $(nproc) CPUs, $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
classpath="$dir/foamfreeze-bench.jar:$dir/foamfreeze.jar"
# Three JVMs, one after another: the median of their medians, since one process alone
# can land on a burst of load from elsewhere on a shared machine.
jvm=$(for round in 1 2 3; do
  java -Dfoamfreeze.library="$dir/libfoamfreeze.so" -cp "$classpath" BenchRun \
    "$nodes" "$max_iter" "$runs" | sed -n 's/^jvm_run_ns //p'
done | sort -n | sed -n 2p)
"$dir/bench/foamfreeze-bench" --benchmark_repetitions=11 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.05 --benchmark_enable_random_interleaving=true \
  --jvm_run_ns="$jvm" --run_nodes="$nodes" --run_max_iter="$max_iter"

# Whole runs of the explicit and the implicit scheme, one after the other on one core: the
# default column at equal front accuracy, and the wet columns. About ten seconds.
cmake --build "$dir" -j "$(nproc)" --target foamfreeze-implicit-bench >/dev/null
echo
echo "schemes:"
"$dir/bench/foamfreeze-implicit-bench"
echo
/usr/bin/python3 "$root/bench/numpy_peer.py" 100 10000 100000
echo
"$dir/bench/foamfreeze-verify-math" --count "${FOAMFREEZE_VERIFY_COUNT:-1000000000}" --threads 8
