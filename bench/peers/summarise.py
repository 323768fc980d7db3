"""Prints the peers run as a table: min / median / max per workload, size and side, and the
ratio of each side's median to ours (above 1: ours is that many times faster)."""
import collections
import statistics
import sys

UNITS = {"ticks": "ns per tick", "tweens": "ns per tween", "instance": "ms per scene"}

rows = collections.defaultdict(list)
with open(sys.argv[1]) as f:
    for line in f:
        workload, n, side, value = line.rstrip("\n").split("\t")
        if value:
            rows[(workload, int(n), side)].append(float(value))

print("| workload | n | side | min | median | max | median / ours |")
print("|---|---:|---|---:|---:|---:|---:|")
for (workload, n, side), values in sorted(rows.items(), key=lambda kv: (kv[0][0], kv[0][1], kv[0][2] != "ours", kv[0][2])):
    ours = rows.get((workload, n, "ours"))
    ratio = statistics.median(values) / statistics.median(ours) if ours else float("nan")
    print(f"| {workload} ({UNITS[workload]}) | {n} | {side} | {min(values):.3g} | "
          f"{statistics.median(values):.3g} | {max(values):.3g} | {ratio:.2f} |")
