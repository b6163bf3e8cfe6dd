#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan in build-fuzz/) and runs each of them
# for SECONDS seconds, all at once, starting from the corpus in fuzz/corpus/<target>/.
#   scripts/fuzz.sh SECONDS [TARGET...]
# Ends with status 1 when a target crashed or found its property broken; the input that did it
# is kept in build-fuzz/findings/<target>/ and the target's log in build-fuzz/logs/<target>.log.
# Inputs that reached new code are kept in build-fuzz/corpus/<target>/ for the next run; the
# tree's corpus is never written.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
bash scripts/install-packages.sh
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVELIN_FUZZ=ON -DTORVELIN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

root=$(pwd)
pids=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings" "$build/logs"
  # Each target runs in its findings directory: whatever it leaves behind stays there.
  initial=()
  [ -d "fuzz/corpus/$target" ] && initial=("$root/fuzz/corpus/$target")
  (cd "$findings" && exec "$root/$build/$target" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$root/$findings/" \
    "$root/$corpus" "${initial[@]}") >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log="$build/logs/$target.log"
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "fuzz: $target: ${runs:-?} runs, no crash, no failed property"
  else
    failed=1
    echo "fuzz: $target: FAILED (log: $log)"
    grep -E -A3 '^PROPERTY FAILED|^==[0-9]+==ERROR|^SUMMARY' "$log" | head -20 | sed 's/^/  /'
    grep -E '^artifact_prefix|Test unit written to' "$log" | sed 's/^/  /'
  fi
done
exit $failed
