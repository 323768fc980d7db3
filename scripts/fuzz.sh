#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset, clang) and runs each for SECONDS (default 5) on
# its seed corpus in tests/fuzz/. New inputs go to build/fuzz/corpus/, crashes to
# build/fuzz/artifacts/; the seeds are never written to. Exit status 1 when a target found
# something: its reproducer is named in the output (keep it in tests/fuzz/ once fixed).
#   scripts/fuzz.sh          a few seconds each (./test runs this)
#   scripts/fuzz.sh 600      ten minutes each
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
status=0
for pair in prefs_file:prefs script:script command_line:command-line; do
  target="${pair%%:*}"
  seeds="tests/fuzz/${pair#*:}"
  work="build/fuzz/corpus/${target}"
  mkdir -p "$work" build/fuzz/artifacts
  echo "fuzz_${target}: ${seconds} s on ${seeds}"
  if ! "build/fuzz/fuzz/fuzz_${target}" -max_total_time="$seconds" -close_fd_mask=3 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/${target}-" "$work" "$seeds" \
      2>"build/fuzz/${target}.log"; then
    echo "fuzz_${target} found a problem; see build/fuzz/${target}.log and build/fuzz/artifacts/"
    tail -n 30 "build/fuzz/${target}.log"
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "build/fuzz/${target}.log" || true
  fi
done
exit "$status"
