#!/usr/bin/env bash
# Runs the engine's core workloads on our runtime and on the peers a developer would pick
# instead, interleaved round by round so that the machine's mood hits every side alike, and
# prints min / median / max of each figure with the ratio peer / ours.
#
#   bench/peers/run.sh            # 5 rounds
#   ROUNDS=9 bench/peers/run.sh   # more rounds
#
# Peers, installed from Debian here (nothing of theirs is kept in the repository):
#   Godot 3.2 (godot3-server): N nodes with a trivial scripted _process; N translation tweens
#     of one Tween node; instancing a packed 320-node scene.
#   tweeny (libtweeny-dev): N tweens of three floats stepped once a frame.
# Ours: the same workloads from the bench programs (BM_Ticks, BM_MovesAtScale, BM_BuildMain),
# and the plain-loop limit (BM_PlainLoopTicks: a virtual call per object on a plain vector).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
source scripts/deps.sh
slapduel_packages+=(godot3-server libtweeny-dev python3)
slapduel_install_deps

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_engine bench_tweens bench_duel >/dev/null
bin=$root/build/bench/bench
work=$root/build/bench/peers
mkdir -p "$work"
g++ -O2 -std=c++20 bench/peers/tweeny_bench.cpp -o "$work/tweeny_bench"

rounds=${ROUNDS:-5}
sizes=(100 1000 10000 100000)
results=$work/results.tsv
: >"$results"
godot() {  # script, n, frames -> the figure it prints
  godot3-server --path "$root/bench/peers/godot" -s "$1" --n="$2" --frames="$3" 2>/dev/null |
    awk '/^(ns_per|ms_per)/ {print $2}'
}
ours() {  # program, benchmark name, counter -> the figure (counters in ns, real time in ms)
  "$bin/$1" --benchmark_filter="^$2\$" --benchmark_min_time=0.3 --benchmark_format=json \
    2>/dev/null | python3 -c '
import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
key = sys.argv[1]
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
print(b["real_time"] * scale if key == "real_time_ms" else b[key] * 1e9)' "$3"
}
record() { printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$results"; }

for ((r = 1; r <= rounds; ++r)); do
  echo "round $r of $rounds (load: $(cut -d' ' -f1-3 /proc/loadavg))" >&2
  for n in "${sizes[@]}"; do
    frames=$((3000000 / n)); ((frames > 300)) && frames=300; ((frames < 20)) && frames=20
    record ticks "$n" ours "$(ours bench_engine "BM_Ticks/n:$n/scattered:0" per_tick)"
    record ticks "$n" godot "$(godot ticks.gd "$n" "$frames")"
    record ticks "$n" plain-loop "$(ours bench_engine "BM_PlainLoopTicks/n:$n/scattered:0" per_tick)"
    record tweens "$n" ours "$(ours bench_tweens "BM_MovesAtScale/n:$n/scattered:0" time_per_tween)"
    record tweens "$n" godot "$(godot tweens.gd "$n" "$frames")"
    record tweens "$n" tweeny "$("$work/tweeny_bench" "$n" "$frames" | awk '{print $2}')"
  done
  record instance 320 ours "$(ours bench_duel BM_BuildMain real_time_ms)"
  record instance 320 godot "$(godot instance.gd 50 0)"
done

python3 "$root/bench/peers/summarise.py" "$results"
