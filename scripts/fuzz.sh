#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (own build folder) and runs each for SECONDS
# (default 60) from a seed corpus drawn from content/ and tests/; any crash, leak, undefined
# behaviour, hang or memory blow-up fails the script and leaves the input in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      (targets: fuzz_prefs fuzz_roster fuzz_scene fuzz_scenario)
# FB_FUZZ_BUILD names another build folder, FB_FUZZ_JOBS the build's parallel jobs, FB_FUZZ_OPT the
# optimisation (default -O0: half the build time, which is most of a short run's cost; use -O1 in
# a folder of its own for long runs).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_prefs fuzz_roster fuzz_scene fuzz_scenario)
dir="${FB_FUZZ_BUILD:-build-fuzz}"

for p in clang-14 libfuzzer-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
    echo "fuzz: $p is missing; scripts/setup.sh installs it" >&2
    exit 1
  }
done

# Line tables only, and asserts on: a broken promise is a finding too.
cmake -S . -B "$dir" -G Ninja -DFB_FUZZ=ON -DFB_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="${FB_FUZZ_OPT:--O0} -gline-tables-only" >/dev/null
cmake --build "$dir" --parallel "${FB_FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"

rm -rf "$dir/seeds"
python3 fuzz/make_seeds.py "$dir/seeds"
mkdir -p "$dir/findings"
# One target a core at a time: each gets its SECONDS of a core, and two cores run four in two turns.
run() {
  local t="$1" corpus="$dir/corpus/$1" log="$dir/findings/$1.log" args extra=()
  mkdir -p "$corpus" "$dir/seeds/$t"  # the corpus grows from run to run; new inputs land there
  [ -d "fuzz/seeds/${t#fuzz_}" ] && extra+=("fuzz/seeds/${t#fuzz_}")
  case "$t" in
    fuzz_roster) args=(-dict=fuzz/xml.dict -max_len=4096) ;;
    *) args=(-dict=fuzz/json.dict -max_len=8192) ;;
  esac
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$dir/bin/$t" "${args[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$t-" "$corpus" "$dir/seeds/$t" "${extra[@]}" >"$log" 2>&1
}
slots="$(nproc)"
pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  echo "fuzz: $t for ${seconds} s"
  run "$t" &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  log="$dir/findings/$t.log"
  if ! wait "${pids[$i]}"; then
    echo "fuzz: $t found a fault; its report:" >&2
    grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error|fuzz:|artifact_prefix|Test unit written)" "$log" | head -20 >&2
    status=1
  fi
  echo "fuzz: $t: $(grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$log" | sed 's/^stat:://' | tr -s ' \n' ' ')"
done
exit $status
