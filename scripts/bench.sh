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
"$root/scripts/build.sh" bench "$dir" "$@" -- foamfreeze foamfreeze-bench foamfreeze-bench-jar \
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

# Whole runs through the JVM against the same runs of the native loop: numSpace 100 for 20000
# iterations, numSpace 100000 for 500 (a few seconds). Three rounds of a JVM and a native process
# in turn, so that both see the same load on a shared machine; the median of the rounds' medians.
bench="$dir/bench/foamfreeze-bench"
classpath="$dir/foamfreeze-bench.jar:$dir/foamfreeze.jar"
middle() { sort -g | sed -n 2p; }
jvm_flags=()
for run in "100 20000 11" "100000 500 5"; do
  read -r nodes max_iter runs <<<"$run"
  jvm=()
  native=()
  for round in 1 2 3; do
    jvm+=("$(java -Dfoamfreeze.library="$dir/libfoamfreeze.so" -cp "$classpath" BenchRun \
      "$nodes" "$max_iter" "$runs" | sed -n 's/^jvm_run_ns //p')")
    "$bench" --jvm_run="$nodes:$max_iter:0" --benchmark_filter=BM_native_run \
      --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
      --benchmark_out="$dir/native-run.csv" --benchmark_out_format=csv >/dev/null
    # the median's real time, in ms
    native+=("$(sed -n 's/^"BM_native_run[^"]*_median",[^,]*,\([^,]*\),.*/\1/p' \
      "$dir/native-run.csv")e6")
  done
  jvm_flags+=("--jvm_run=$nodes:$max_iter:$(printf '%s\n' "${jvm[@]}" | middle):$(
    printf '%s\n' "${native[@]}" | middle)")
done

"$bench" --benchmark_filter=-BM_native_run --benchmark_repetitions=11 \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.05 \
  --benchmark_enable_random_interleaving=true "${jvm_flags[@]}" "${numpy_flags[@]}"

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
