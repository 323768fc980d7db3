#!/usr/bin/env bash
# The window measured side by side: one or two game binaries (A, and B to compare with it, e.g. a
# build of main before a change and one after), every case run on each side in turn, A, B, A,
# B..., round after round on one private Xvfb, so a busy moment of the machine hits both sides
# alike. Prints min / median / max per case and side, and the load average at the start and end.
#
#   bench/window-ab.sh build-before/src/app/slapduel build/release/src/app/slapduel
#   ROUNDS=7 CASES="fps540two three" bench/window-ab.sh A B
#
# Cases (CASES, in this order by default):
#   fps540, fps540two, fps1080, fps1080two  frames 31 to 630 of an autoplayed duel (ten seconds of
#       slaps from the start) at 540x960 or 1080x1920, on the whole machine or on two cores
#   first, firsttwo  from spawning the process to the game saying its first frame is on screen
#   three  three autoplayed matches with their result panels, adverts and reloads at 540x960 on
#       two cores: the longest frame a player meets (and the frame rate over all of it)
# fps540 and three also run with the allocation counter preloaded
# (bench/preload/CountAllocations.cpp) and report the frame loop's heap allocations by new per
# frame after start-up, and how many of their frames (600; about 5,900) allocated at all.
#
# Settings (environment):
#   ROUNDS=5            rounds; each runs every case once on each side
#   TWO_CORES=13,14     the cores of the two-core cases (taskset -c), with as many rasteriser
#                       threads (LP_NUM_THREADS). 13 and 14 by default because the machine this
#                       was written on keeps them (and 0, 1) free of builds and tests for these
#                       measurements; on a machine of your own any two idle cores do.
#   ALL_CORES=          the cores of the whole-machine cases (taskset -c); empty: no pinning
#   OUT=DIR             keep every run's log and the raw table (runs.tsv) there; default: a
#                       fresh folder under /tmp, named at the end
#
# Cost, measured at 17:00 UTC on main of that time (load average 27 to 53): a round of the fps
# and first-frame cases took about 75 s per side, the three-match case about 85 s a run per side
# (6,000 frames at about 65 fps); so five rounds of two builds take about 12 minutes without
# the three-match case and about 26 with it. runs.tsv has every run's seconds.
set -euo pipefail

usage() {
  echo "usage: $0 BINARY_A [BINARY_B]" >&2
  exit 2
}
[ $# -ge 1 ] && [ $# -le 2 ] || usage
here="$(cd "$(dirname "$0")" && pwd)"
sides=(A)
bins=("$(realpath "$1")")
if [ $# -eq 2 ]; then
  sides+=(B)
  bins+=("$(realpath "$2")")
fi
for b in "${bins[@]}"; do
  [ -x "$b" ] || { echo "$0: $b is not an executable" >&2; exit 2; }
done
rounds="${ROUNDS:-5}"
two_cores="${TWO_CORES:-13,14}"
all_cores="${ALL_CORES:-}"
cases="${CASES:-fps540 fps540two fps1080 fps1080two first firsttwo three}"
# The rasteriser gets one thread per pinned core: count the cores taskset's list names.
two_threads=0
IFS=, read -ra parts <<<"$two_cores"
for p in "${parts[@]}"; do
  if [[ $p == *-* ]]; then
    two_threads=$((two_threads + ${p#*-} - ${p%-*} + 1))
  else
    two_threads=$((two_threads + 1))
  fi
done
out="${OUT:-$(mktemp -d /tmp/window-ab.XXXXXX)}"
mkdir -p "$out"
runs="$out/runs.tsv"
printf 'round\tcase\tside\tload1\tfps\tmedian_ms\tp99_ms\tlongest_ms\tfirst_ms\tnew_per_frame\tframes_with_new\tseconds\n' >"$runs"

for tool in Xvfb taskset c++; do
  command -v "$tool" >/dev/null || { echo "$0: needs $tool (Debian: xvfb, util-linux, g++)" >&2; exit 2; }
done

# The allocation counter, built here so that it fits any binary given.
counter="$out/libslapduel_count_allocations.so"
c++ -std=c++20 -O2 -shared -fPIC -o "$counter" "$here/preload/CountAllocations.cpp"

# A private X server, tall enough for a 1080 x 1920 window; it tells its display number itself.
mkfifo "$out/display.fifo"
Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp 3>"$out/display.fifo" 2>"$out/xvfb.log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$out/save"' EXIT
read -r -t 20 display <"$out/display.fifo" || { echo "$0: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy vblank_mode=0

# One run of one case on one side: appends a line to runs.tsv.
run_case() {
  local round=$1 case=$2 side=$3 bin=$4
  local w=540 h=960 pin="$all_cores" threads="" frames=630 matches="" preload="" first=""
  case $case in
    fps540) preload="$counter" ;;
    fps540two) pin="$two_cores" ;;
    fps1080) w=1080 h=1920 ;;
    fps1080two) w=1080 h=1920 pin="$two_cores" ;;
    first) first=1 frames=3 ;;
    firsttwo) first=1 frames=3 pin="$two_cores" ;;
    three) pin="$two_cores" frames="" matches=3 preload="$counter" ;;
    *) echo "$0: no case $case" >&2; exit 2 ;;
  esac
  [ "$pin" = "$two_cores" ] && threads="$two_threads"
  local log="$out/$round-$case-$side.log"
  rm -rf "$out/save" && mkdir -p "$out/save"
  local cmd=()
  [ -n "$pin" ] && cmd+=(taskset -c "$pin")
  cmd+=(env)
  [ -n "$threads" ] && cmd+=("LP_NUM_THREADS=$threads")
  [ -n "$preload" ] && cmd+=("LD_PRELOAD=$preload")
  cmd+=("$bin" --scene Main --save-dir "$out/save" --width "$w" --height "$h" --no-vsync --mute
    --stats)
  if [ -z "$first" ]; then
    cmd+=(--autoplay --seed 3 --fixed-step 0.016666666666666666)
    [ -n "$frames" ] && cmd+=(--frames "$frames")
    [ -n "$matches" ] && cmd+=(--matches "$matches")
  else
    cmd+=(--frames "$frames")
  fi
  local load1
  load1=$(cut -d' ' -f1 /proc/loadavg)
  local start seen=""
  start=$(date +%s%N)
  # The game flushes every log line: the first frame's line is stamped as it arrives.
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [ -z "$seen" ] && [[ $line == "Window: first frame "* ]]; then
      seen=$((($(date +%s%N) - start) / 1000000))
    fi
  done < <("${cmd[@]}" 2>>"$log" || echo "exit status $?")
  local stats allocs fps="" median="" p99="" longest="" per_frame="" with_new=""
  stats=$(grep -E '^Window: [0-9]+ frames at ' "$log" | tail -1 || true)
  if [ -n "$stats" ] && [ -z "$first" ]; then
    fps=$(sed -nE 's/.*, ([0-9.]+) frames per second.*/\1/p' <<<"$stats")
    median=$(sed -nE 's/.*frame time median ([0-9.]+) ms.*/\1/p' <<<"$stats")
    p99=$(sed -nE 's/.*99th percentile ([0-9.]+) ms.*/\1/p' <<<"$stats")
    longest=$(sed -nE 's/.*longest frame ([0-9.]+) ms.*/\1/p' <<<"$stats")
  fi
  allocs=$(grep -E '^Window: heap allocations' "$log" | tail -1 || true)
  if [ -n "$allocs" ]; then
    per_frame=$(sed -nE 's/.* frames \(([0-9.]+) a frame.*/\1/p' <<<"$allocs")
    with_new=$(sed -nE 's/.* by new in ([0-9]+) of .*/\1/p' <<<"$allocs")
  fi
  if [ -z "$first" ] && [ -z "$fps" ]; then
    echo "$0: $case on side $side reported no frame rate (see $log)" >&2
  fi
  [ -n "$first" ] || seen=""
  if [ -n "$first" ] && [ -z "$seen" ]; then
    echo "$0: $case on side $side reported no first frame (see $log)" >&2
  fi
  local took=$((($(date +%s%N) - start) / 1000000000))
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$round" "$case" "$side" "$load1" \
    "${fps:--}" "${median:--}" "${p99:--}" "${longest:--}" "${seen:--}" "${per_frame:--}" \
    "${with_new:--}" "$took" >>"$runs"
}

load_start=$(uptime)
began=$(date +%s)
echo "window A/B: ${#sides[@]} side(s), $rounds rounds, cases: $cases"
for i in "${!sides[@]}"; do echo "  ${sides[$i]}: ${bins[$i]}"; done
echo "  two cores: $two_cores ($two_threads rasteriser threads); all cores: ${all_cores:-unpinned}"
echo "  start: $load_start"
for round in $(seq 1 "$rounds"); do
  for case in $cases; do
    for i in "${!sides[@]}"; do
      run_case "$round" "$case" "${sides[$i]}" "${bins[$i]}"
    done
  done
  echo "  round $round of $rounds done after $(($(date +%s) - began)) s"
done
load_end=$(uptime)

# min / median / max of each figure per case and side, as a Markdown table.
awk -F'\t' -v cases="$cases" '
  function describe(key, col,    n, i, j, t, v, med) {
    n = 0
    for (i = 1; i <= count[key]; i++) {
      t = cell[key, i, col]
      if (t != "-") v[++n] = t + 0
    }
    if (n == 0) return "-"
    for (i = 2; i <= n; i++) {  # insertion sort: five to a few dozen values
      t = v[i]
      for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]
      v[j + 1] = t
    }
    med = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    return sprintf("%g / %g / %g", v[1], med, v[n])
  }
  NR == 1 { next }
  {
    key = $2 SUBSEP $3
    i = ++count[key]
    for (c = 4; c <= NF; c++) cell[key, i, c] = $c
  }
  END {
    split("fps540:540x960, all cores|fps540two:540x960, two cores|fps1080:1080x1920, all cores|fps1080two:1080x1920, two cores|first:first frame, all cores|firsttwo:first frame, two cores|three:three matches, 540x960, two cores", names, "|")
    for (i in names) { split(names[i], kv, ":"); label[kv[1]] = kv[2] }
    print "| case | side | runs | load (1 min) | frames per second | median frame (ms) | 99th percentile (ms) | longest frame (ms) | first frame (ms) | allocations by new a frame | frames that allocated |"
    print "|---|---|---:|---|---|---|---|---|---|---|---|"
    nc = split(cases, order, " ")
    for (k = 1; k <= nc; k++) {
      for (s = 65; s <= 66; s++) {
        side = sprintf("%c", s)
        key = order[k] SUBSEP side
        if (!(key in count)) continue
        printf "| %s | %s | %d | %s | %s | %s | %s | %s | %s | %s | %s |\n", label[order[k]], side,
          count[key], describe(key, 4), describe(key, 5), describe(key, 6), describe(key, 7),
          describe(key, 8), describe(key, 9), describe(key, 10), describe(key, 11)
      }
    }
  }' "$runs"
echo
echo "load at the start: $load_start"
echo "load at the end:   $load_end"
echo "$(($(date +%s) - began)) s; every run's log and runs.tsv in $out"
