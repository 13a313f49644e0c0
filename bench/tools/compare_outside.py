#!/usr/bin/env python3
"""Compares two runs of bench_outside_models (before and after an engine change) as markdown.

    python3 bench/tools/compare_outside.py before.tsv after.tsv
    python3 bench/tools/compare_outside.py results.tsv          (one run: its summary alone)

Per way of printing: how many models print, are refused (exit 6: the print would begin in the air)
or fail otherwise; of those printed by both builds, how many G-codes are identical and how many
changed; the refusals that came and went; and the engine's time summed over the rows both runs
have. Then the wall time of each model after / before, per way and over the set: the ten slowest
by that ratio with both times, any run slower than 1.2 x and the set's summed wall time if it is
slower than 1.05 x; only the runs that both builds printed or both refused count, and the others
are named. Wall time compares fairly only between runs under the same load: bench_outside_models
--before runs the old build beside the new one. Then, for each run, the models refused on supports
(the program's line or tree supports, or the engine's own) that print alone, with the reason the
engine gave: a support that should help a print and instead stops it; and so for a brim and a raft.
"""
import sys

MODES = ["alone", "line", "tree", "full", "brim", "raft"]
REFUSED = "6"
NO_SUPPORT = "no-support"
# A run may take up to this much longer than before, and the set's summed wall time this much.
RUN_LIMIT, SET_LIMIT = 1.2, 1.05
SLOWEST = 10


def read(path):
    """{(model, mode): row} of a results file; the lines starting with '#' say how it was made."""
    rows = {}
    with open(path, encoding="utf-8") as f:
        header = None
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cells = line.rstrip("\n").split("\t")
            if header is None:
                header = cells
                continue
            row = dict(zip(header, cells + [""] * (len(header) - len(cells))))
            rows[(row["model"], row["mode"])] = row
    return rows


def kind(row):
    if row["exit"] == "0":
        return "printed"
    if row["exit"] == REFUSED:
        return "refused"
    if row["exit"] == NO_SUPPORT:
        return "none"
    return "other"


def cell(text):
    return text.replace("|", "\\|")


def percent(before, after):
    return f"{100 * (after - before) / before:+.1f} %" if before > 0 else "-"


def counts(rows, keys):
    c = {"printed": 0, "refused": 0, "other": 0, "none": 0}
    for k in keys:
        c[kind(rows[k])] += 1
    return c


def times(rows, keys):
    return (sum(float(rows[k]["user_s"]) for k in keys), sum(float(rows[k]["wall_s"]) for k in keys))


def names(models):
    return ", ".join(sorted(models)) if models else "-"


def summary(rows, title):
    print(f"### {title}\n")
    print("| mode | printed | refused (6) | other failures | no support placed | user CPU s | wall s |")
    print("| --- | ---: | ---: | ---: | ---: | ---: | ---: |")
    total = [0.0, 0.0]
    for mode in MODES:
        keys = [k for k in rows if k[1] == mode]
        if not keys:  # a run of some ways (--modes)
            continue
        c = counts(rows, keys)
        user, wall = times(rows, keys)
        total[0] += user
        total[1] += wall
        print(f"| {mode} | {c['printed']} | {c['refused']} | {c['other']} | {c['none']} | {user:.1f} | {wall:.1f} |")
    models = len({k[0] for k in rows})
    print(f"\n{models} models; engine time in all: {total[0]:.1f} s user CPU, {total[1]:.1f} s wall.\n")


def failures(rows, title):
    print(f"### {title}: every refusal and failure\n")
    print("| mode | model | exit | reason |")
    print("| --- | --- | --- | --- |")
    for (model, mode), row in sorted(rows.items(), key=lambda kv: (MODES.index(kv[0][1]), kv[0][0])):
        if kind(row) in ("refused", "other"):
            print(f"| {mode} | {model} | {row['exit']} | {cell(row['message'])} |")
    print()


def refused_on_supports(rows, title):
    print(f"### {title}: refused with supports (or a brim or raft) but prints alone\n")
    for mode in MODES[1:]:
        if not any(m == mode for _, m in rows):
            continue
        hits = []
        for (model, m), row in sorted(rows.items()):
            alone = rows.get((model, "alone"))
            if m == mode and row["exit"] == REFUSED and alone and alone["exit"] == "0":
                hits.append((model, row["message"]))
        print(f"- **{mode}** ({len(hits)})" + (":" if hits else ""))
        for model, message in hits:
            print(f"  - {model}: {message}")
    print()


def compare(before, after):
    # Counts and times are over the rows both files have, so that a run of some models (--only)
    # compares with the same models of a full one.
    both = [k for k in before if k in after]
    print("| mode | printed | refused (6) | other failures | identical | changed | new refusals | removed refusals "
          "| user CPU s | wall s |")
    print("| --- | --- | --- | --- | ---: | ---: | --- | --- | --- | --- |")
    changes = []
    for mode in MODES:
        keys = [k for k in both if k[1] == mode]
        if not keys:
            continue
        cb, ca = counts(before, keys), counts(after, keys)
        same = sum(1 for k in keys if kind(before[k]) == kind(after[k]) == "printed"
                   and before[k]["gcode_hash"] == after[k]["gcode_hash"])
        changed = sum(1 for k in keys if kind(before[k]) == kind(after[k]) == "printed"
                      and before[k]["gcode_hash"] != after[k]["gcode_hash"])
        new = [k[0] for k in keys if after[k]["exit"] == REFUSED and before[k]["exit"] != REFUSED]
        gone = [k[0] for k in keys if before[k]["exit"] == REFUSED and after[k]["exit"] != REFUSED]
        ub, wb = times(before, keys)
        ua, wa = times(after, keys)
        print(f"| {mode} | {cb['printed']} → {ca['printed']} | {cb['refused']} → {ca['refused']} "
              f"| {cb['other']} → {ca['other']} | {same} | {changed} | {len(new)}: {names(new)} "
              f"| {len(gone)}: {names(gone)} | {ub:.1f} → {ua:.1f} ({percent(ub, ua)}) "
              f"| {wb:.1f} → {wa:.1f} ({percent(wb, wa)}) |")
        changes += [(mode, k[0], before[k], after[k]) for k in keys if before[k]["exit"] != after[k]["exit"]]
    ub, wb = times(before, both)
    ua, wa = times(after, both)
    print(f"\nEngine time over the {len(both)} runs in both: user CPU {ub:.1f} s → {ua:.1f} s ({percent(ub, ua)}), "
          f"wall {wb:.1f} s → {wa:.1f} s ({percent(wb, wa)}).")
    only = [k for k in before if k not in after] + [k for k in after if k not in before]
    if only:
        print(f"{len(only)} rows are in one file only (another --only, or a changed model set).")
    print()
    changed_prints(before, after, both)
    if changes:
        print("### Exit codes that changed\n")
        print("| mode | model | before | after | reason after (or before) |")
        print("| --- | --- | --- | --- | --- |")
        for mode, model, b, a in changes:
            print(f"| {mode} | {model} | {b['exit']} | {a['exit']} | {cell(a['message'] or b['message'])} |")
        print()


def fed(row):
    """The filament a print laid (mm), where the run recorded it."""
    return float(row["extruded_mm"]) if row.get("extruded_mm") else None


def changed_prints(before, after, both):
    """The prints whose G-code changed, by how much filament each lays then: the same amount says
    the same beads in another order, with other start points or retractions."""
    keys = [k for k in both if kind(before[k]) == kind(after[k]) == "printed"
            and before[k]["gcode_hash"] != after[k]["gcode_hash"]]
    if not keys:
        return
    print("### Prints that changed: filament laid before and after\n")
    measured = [k for k in keys if fed(before[k]) and fed(after[k]) is not None]
    if len(measured) < len(keys):
        print(f"{len(keys) - len(measured)} changed prints have no filament figure (a run of an older benchmark).\n")
    if not measured:
        return
    def change(k):
        return (fed(after[k]) - fed(before[k])) / fed(before[k])
    same = sum(1 for k in measured if abs(change(k)) < 1e-4)
    print(f"{len(measured)} changed prints: {same} lay the same filament to 0.01 %; the largest differences:\n")
    print("| model | mode | before mm | after mm | change |")
    print("| --- | --- | ---: | ---: | ---: |")
    for k in sorted(measured, key=lambda k: abs(change(k)), reverse=True)[:SLOWEST]:
        print(f"| {k[0]} | {k[1]} | {fed(before[k]):.1f} | {fed(after[k]):.1f} | {change(k) * 100:+.3f} % |")
    print()


def alike(b, a):
    """Both runs did the same work: both printed, or both refused. A failure, a timeout or a
    changed outcome makes the time mean something else."""
    return b["exit"] == a["exit"] and b["exit"] in ("0", REFUSED)


def runs(n):
    return f"{n} run" if n == 1 else f"{n} runs"


def wall(row):
    return float(row["wall_s"])


def wall_ratios(before, after, keys, title):
    """The after / before wall time of the runs in keys; the runs that count and the others."""
    kept = [k for k in keys if alike(before[k], after[k]) and wall(before[k]) > 0]
    left = [k for k in keys if k not in kept and not before[k]["exit"] == after[k]["exit"] == NO_SUPPORT]
    none = sum(1 for k in keys if before[k]["exit"] == after[k]["exit"] == NO_SUPPORT)
    wb = sum(wall(before[k]) for k in kept)
    wa = sum(wall(after[k]) for k in kept)
    ratio = wa / wb if wb > 0 else 0.0
    over = [k for k in kept if wall(after[k]) > RUN_LIMIT * wall(before[k])]
    verdict = f"**over {SET_LIMIT:g} x**" if ratio > SET_LIMIT else f"within {SET_LIMIT:g} x"
    print(f"#### {title}\n")
    print(f"{len(kept)} runs printed or refused alike: wall {wb:.1f} s → {wa:.1f} s, ratio {ratio:.3f} ({verdict}); "
          + (f"**{runs(len(over))} over {RUN_LIMIT:g} x**" if over else f"every run within {RUN_LIMIT:g} x")
          + f". Left out: {len(left)} with another outcome, {none} with no support placed by either.\n")
    slowest = sorted(kept, key=lambda k: wall(after[k]) / wall(before[k]), reverse=True)
    slowest = slowest[:SLOWEST] + [k for k in slowest[SLOWEST:] if k in over]
    if slowest:
        print("| model | mode | before s | after s | after / before | |")
        print("| --- | --- | ---: | ---: | ---: | --- |")
        for k in slowest:
            r = wall(after[k]) / wall(before[k])
            flag = f"over {RUN_LIMIT:g}" if r > RUN_LIMIT else ""
            print(f"| {k[0]} | {k[1]} | {wall(before[k]):.3f} | {wall(after[k]):.3f} | {r:.3f} | {flag} |")
        print()
    return kept, left, ratio, over


def wall_section(before, after, both):
    print(f"### Wall time after / before (the {SLOWEST} slowest by ratio, and any over {RUN_LIMIT:g} x)\n")
    modes = [m for m in MODES if any(k[1] == m for k in both)]
    for mode in modes:
        wall_ratios(before, after, [k for k in both if k[1] == mode], mode)
    keys = [k for k in both if k[1] in modes]
    _, left, ratio, over = wall_ratios(before, after, keys, "the set: " + ", ".join(modes))
    if left:
        print("Left out of the ratios (not printed or refused by both alike):\n")
        print("| mode | model | before | after | reason after (or before) |")
        print("| --- | --- | --- | --- | --- |")
        for k in sorted(left, key=lambda k: (MODES.index(k[1]), k[0])):
            b, a = before[k], after[k]
            print(f"| {k[1]} | {k[0]} | {b['exit']} | {a['exit']} | {cell(a['message'] or b['message'])} |")
        print()
    print(f"Verdict on wall time: {runs(len(over))} over {RUN_LIMIT:g} x; set {ratio:.3f} x "
          f"({'over' if ratio > SET_LIMIT else 'within'} {SET_LIMIT:g} x).\n")


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if len(argv) == 2:
        rows = read(argv[1])
        summary(rows, argv[1])
        refused_on_supports(rows, argv[1])
        failures(rows, argv[1])
        return 0
    before, after = read(argv[1]), read(argv[2])
    compare(before, after)
    wall_section(before, after, [k for k in before if k in after])
    summary(before, "before: " + argv[1])
    summary(after, "after: " + argv[2])
    refused_on_supports(before, "before: " + argv[1])
    refused_on_supports(after, "after: " + argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
