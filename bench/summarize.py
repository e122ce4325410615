#!/usr/bin/env python3
"""Turns bench/run.sh's results.tsv into the Markdown tables of docs/performance.md.

    summarize.py RESULTS.tsv [MACHINE.txt]

Every ratio is Wrenkit's median over the baseline's median of the same run;
the per-round column is the median of the ratios of each round's pair, which
is steadier when the load of the machine changes between rounds.
"""
import collections
import statistics
import sys

MIB = 1024 * 1024


def load(path):
    rows = collections.defaultdict(dict)  # (case, metric) -> round -> (seconds, kib, load)
    with open(path) as table:
        next(table)
        for line in table:
            case, metric, round_, seconds, kib, load1 = line.rstrip("\n").split("\t")
            rows[(case, metric)][int(round_)] = (float(seconds), int(kib), float(load1))
    return rows


def summed(rows, case, prefix):
    """Per round, the sum over the packages of the metrics starting with prefix."""
    total = collections.defaultdict(lambda: [0.0, 0, 0.0])
    for (c, metric), rounds in rows.items():
        if c != case or not metric.startswith(prefix):
            continue
        for r, (seconds, kib, load1) in rounds.items():
            total[r][0] += seconds
            total[r][1] = max(total[r][1], kib)
            total[r][2] = max(total[r][2], load1)
    return {r: tuple(v) for r, v in total.items()}


def median(rounds, index=0):
    return statistics.median(v[index] for v in rounds.values())


def pair_ratio(ours, theirs):
    common = sorted(set(ours) & set(theirs))
    if not common:
        return float("nan")
    return statistics.median(ours[r][0] / theirs[r][0] for r in common)


def loads(*series):
    values = [v[2] for rounds in series for v in rounds.values()]
    return "%.1f–%.1f" % (min(values), max(values)) if values else "-"


def row(name, ours, theirs, baseline=None, unit=1.0, fmt="%.3f"):
    first = "%s | %s" % (name, baseline) if baseline else name
    return "| %s | %s | %s | %.2f× | %.2f× | %d | %s |" % (
        first, fmt % (median(theirs) * unit), fmt % (median(ours) * unit),
        median(ours) / median(theirs), pair_ratio(ours, theirs), len(ours), loads(ours, theirs))


def main():
    rows = load(sys.argv[1])
    if len(sys.argv) > 2:
        print("```")
        print(open(sys.argv[2]).read().rstrip())
        print("```\n")
    cases = []
    for (case, metric) in rows:
        if case not in cases:
            cases.append(case)

    def size(case):
        entry = rows.get((case, "packages_bytes"))
        return entry[0][0] / MIB if entry else float("nan")

    print("### Whole install: `wrenkit install --silent --no-launch` beside the baseline script\n")
    print("| Case | 7z MiB | Baseline s | Wrenkit s | Ratio of medians | Median of round ratios | Rounds | Load | Peak RSS Wrenkit MiB | Peak RSS baseline MiB |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for case in cases:
        ours, theirs = rows.get((case, "wrenkit")), rows.get((case, "baseline"))
        if not ours or not theirs:
            continue
        print("| %s | %.1f | %.3f | %.3f | %.2f× | %.2f× | %d | %s | %.1f | %.1f |" % (
            case, size(case), median(theirs), median(ours), median(ours) / median(theirs),
            pair_ratio(ours, theirs), len(ours), loads(ours, theirs),
            max(v[1] for v in ours.values()) / 1024, max(v[1] for v in theirs.values()) / 1024))

    print("\n### Steps alone (reference product)\n")
    print("| Step | Baseline | Baseline s | Wrenkit s | Ratio of medians | Median of round ratios | Rounds | Load |")
    print("|---|---|---|---|---|---|---|---|")
    for case in cases:
        download = rows.get((case, "download_wrenkit")), rows.get((case, "download_curl"))
        if download[0] and download[1]:
            print(row("download (`wrenkit download`)", download[0], download[1], "`curl -o`"))
        verified = summed(rows, case, "verify_md5sum_")
        if download[0] and download[1] and verified:
            # Wrenkit digests what it downloads; the script needs md5sum for that.
            both = {r: (download[1][r][0] + verified[r][0], download[1][r][1], download[1][r][2])
                    for r in download[1] if r in verified}
            print(row("download with its MD5 (`wrenkit download`)", download[0], both, "`curl -o` + `md5sum`"))
        packages = sorted({m.split("_", 2)[2] for (c, m) in rows if c == case and m.startswith("extract_7z_")})
        for package in packages:
            print(row("extraction, %s" % package, rows[(case, "extract_wrenkit_" + package)],
                      rows[(case, "extract_7z_" + package)], "`7z x`"))
        if packages:
            print(row("extraction, all packages", summed(rows, case, "extract_wrenkit_"),
                      summed(rows, case, "extract_7z_"), "`7z x`"))
            together = rows.get((case, "extract_together_wrenkit"))
            if together:
                print(row("extraction, all packages into one folder, disjoint ones side by side", together,
                          summed(rows, case, "extract_7z_"), "`7z x` one after another"))
            print(row("verification, all packages", summed(rows, case, "verify_wrenkit_"),
                      summed(rows, case, "verify_md5sum_"), "`md5sum`"))

    for case in cases:
        cap = rows.get((case, "speed_cap"))
        ours, theirs = rows.get((case, "capped_wrenkit")), rows.get((case, "capped_curl"))
        if not cap or not ours:
            continue
        limit = cap[0][0]
        bytes_ = size(case) * MIB
        print("\n### `-maxSpeed` (%s, %.1f MiB of 7z, cap %.2f MiB/s)\n" % (case, size(case), limit / MIB))
        print("| Run | Median s | Rate MiB/s | Against the cap |")
        print("|---|---|---|---|")
        for label, series in (("`wrenkit download -maxSpeed`", ours), ("`curl --limit-rate`", theirs)):
            rate = bytes_ / median(series)
            print("| %s | %.3f | %.2f | %+.1f %% |" % (label, median(series), rate / MIB, (rate / limit - 1) * 100))

    for case in cases:
        ours, theirs = rows.get((case, "launcher_wrenkit")), rows.get((case, "launcher_host"))
        if not ours or not theirs:
            continue
        print("\n### Launcher (%s): start to the entry function's return\n" % case)
        print("| Run (baseline: bench/host.c) | Baseline ms | Wrenkit ms | Ratio of medians | Median of round ratios | Runs | Load |")
        print("|---|---|---|---|---|---|---|")
        print(row("installed root's `wrenkit`", ours, theirs, None, 1000.0, "%.1f"))
        print("\nPeak RSS: Wrenkit %.1f MiB, host %.1f MiB" % (
            max(v[1] for v in ours.values()) / 1024, max(v[1] for v in theirs.values()) / 1024))


if __name__ == "__main__":
    main()
