#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer and runs
# each for SECONDS (default 60); prints the runs and executions per second of every target.
#   bench/run-fuzz.sh [SECONDS [TARGET...]]     (no targets: all of them)
# TUTOR_FUZZ_JOBS=N runs at most N targets at once (default: all at once); TUTOR_FUZZ_BUILD names
# the build folder (default build-fuzz). Findings land in <build>/findings/<target>/; the committed
# seeds in fuzz/corpus/ stay as they are, new inputs go to <build>/corpus/<target>/.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=${TUTOR_FUZZ_BUILD:-build-fuzz}
targets=(fuzz_archive fuzz_ini fuzz_command fuzz_options fuzz_testbuild fuzz_answer fuzz_grid fuzz_import fuzz_engine fuzz_question)
[ $# -eq 0 ] || targets=("$@")
jobs=${TUTOR_FUZZ_JOBS:-${#targets[@]}}

# clang and its sanitizer runtimes are needed here only, not for the normal build.
fuzz_packages=(clang libclang-rt-14-dev llvm)
missing=()
for p in "${fuzz_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "Install first: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
CC=clang CXX=clang++ cmake -S . -B "$build" -DTUTOR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
status=0
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=$?
    running=$((running - 1))
  fi
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  "$build/$t" "$build/corpus/$t" "fuzz/corpus/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 -artifact_prefix="$build/findings/$t/" >"$build/$t.log" 2>&1 &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=$?
  running=$((running - 1))
done
for t in "${targets[@]}"; do
  # libFuzzer's final stats: the executions of the whole run over its seconds.
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$t.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/$t.log")
  found=$(ls "$build/findings/$t" | wc -l)
  printf '%-16s %10s exec/s %12s runs  %s finding(s)\n' "$t" "${rate:-?}" "${execs:-?}" "$found"
  [ "$found" -eq 0 ] || status=1
done
exit $status
