#!/usr/bin/env python3
"""Summary table and plots of the economy simulator's CSV (riftguard_economy, scripts/balance).

balance_plots.py CSV OUTDIR [--speed FILE] [--label TEXT] writes OUTDIR/summary.md and
balances.png, levels.png, purchases.png, survival.png. With --after CSV2 (the same policies on
proposed tables) it also writes proposal.png and proposal-summary.md.
"""
import argparse
import collections
import csv
import os
import statistics

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

POLICIES = ["greedy", "guide", "hero", "noads", "offers"]
COLOURS = {"greedy": "#1f77b4", "guide": "#2ca02c", "hero": "#d62728", "noads": "#7f7f7f", "offers": "#ff7f0e"}
MILESTONES = ["first portal", "first merge"] + [f"level {n}" for n in range(2, 7)] + [f"world {n}" for n in range(2, 7)]
LANES = ["Machine", "Land", "Merge", "Income", "Power", "Defence", "Health", "world", "switch", "level-up", "ad"]


def read(path):
    runs = collections.defaultdict(list)
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            for key in ("time", "cost", "gold", "gem", "income_gold", "income_gem", "earned_gold", "earned_gem"):
                row[key] = float(row[key])
            for key in ("free", "world_level", "world", "floors", "top_portal", "hero_deaths", "power", "defence", "health"):
                row[key] = int(row[key])
            runs[(row["policy"], row["seed"])].append(row)
    return runs


def milestones(rows):
    at = {}
    for r in rows:
        name = None
        if r["kind"] == "buy" and r["what"] == "Machine":
            name = "first portal"
        elif r["kind"] == "buy" and r["what"] == "Merge":
            name = "first merge"
        elif r["kind"] == "levelup":
            name = "level " + r["what"].split("_")[1]
        elif r["kind"] == "world":
            name = "world " + r["what"].split("_")[1]
        if name and name not in at:
            at[name] = r["time"]
    return at


def longest_wait(rows):
    """Longest stretch without a paid purchase, and when it began."""
    times = [r["time"] for r in rows if r["kind"] in ("buy", "world", "levelup")]
    times.append(rows[-1]["time"])
    best, start = 0.0, 0.0
    for a, b in zip(times, times[1:]):
        if b - a > best:
            best, start = b - a, a
    return best, start


def longest_stall(rows):
    """Longest run of samples in which no enemy died (no gems earned), and when it began."""
    best, start, run_start = 0.0, 0.0, None
    previous = 0.0
    for r in rows:
        if r["kind"] != "sample":
            continue
        if r["earned_gem"] == 0:
            if run_start is None:
                run_start = previous
            if r["time"] - run_start > best:
                best, start = r["time"] - run_start, run_start
        else:
            run_start = None
        previous = r["time"]
    return best, start


def clock(seconds):
    if seconds is None:
        return "-"
    seconds = int(round(seconds))
    if seconds < 60:
        return f"{seconds}s"
    if seconds < 3600:
        return f"{seconds // 60}m{seconds % 60:02d}s"
    return f"{seconds // 3600}h{(seconds % 3600) // 60:02d}m"


def policies_in(runs):
    seen = {p for p, _ in runs}
    return [p for p in POLICIES if p in seen] + sorted(seen - set(POLICIES))


def summary(runs, speed, label):
    lines = [f"# Economy summary{(' — ' + label) if label else ''}", ""]
    if speed:
        lines += ["Simulator speed, one process per policy: " + "; ".join(s.replace("speed: ", "") for s in speed), ""]
    lines += ["Median over seeds (min–max when the seeds differ); `-`: not reached in the run. "
              "Longest wait: the longest stretch without a purchase in any seed; longest stall: the longest "
              "stretch in which no enemy died (no gems earned), in any seed.", ""]
    lines.append("| policy | " + " | ".join(MILESTONES) + " | longest wait | longest stall | ads | end |")
    lines.append("|" + "---|" * (len(MILESTONES) + 5))
    for policy in policies_in(runs):
        seeds = sorted(s for p, s in runs if p == policy)
        per = [milestones(runs[(policy, s)]) for s in seeds]
        cells = []
        for m in MILESTONES:
            values = [at[m] for at in per if m in at]
            if len(values) < len(per):
                cells.append("-" if not values else f"{clock(statistics.median(values))} ({len(values)}/{len(per)})")
            elif min(values) == max(values):
                cells.append(clock(values[0]))
            else:
                cells.append(f"{clock(statistics.median(values))} ({clock(min(values))}–{clock(max(values))})")
        waits = [longest_wait(runs[(policy, s)]) for s in seeds]
        wait = max(waits)
        ads = statistics.median(sum(1 for r in runs[(policy, s)] if r["kind"] == "ad") for s in seeds)
        ends = {runs[(policy, s)][-1]["what"] for s in seeds}
        cells.append(f"{clock(wait[0])} at {clock(wait[1])}")
        stall = max(longest_stall(runs[(policy, s)]) for s in seeds)
        cells.append(f"{clock(stall[0])} at {clock(stall[1])}" if stall[0] > 0 else "-")
        cells.append(f"{ads:g}")
        cells.append(", ".join(sorted(ends)))
        lines.append(f"| {policy} | " + " | ".join(cells) + " |")
    lines.append("")
    # How long each world level lasts, the ratio to the level before.
    lines += ["Time spent at each world level (median over seeds):", ""]
    lines.append("| policy | " + " | ".join(f"level {n}" for n in range(1, 6)) + " |")
    lines.append("|" + "---|" * 6)
    for policy in policies_in(runs):
        seeds = sorted(s for p, s in runs if p == policy)
        cells = []
        for n in range(1, 6):
            spans = []
            for s in seeds:
                at = milestones(runs[(policy, s)])
                start = 0.0 if n == 1 else at.get(f"level {n}")
                end = at.get(f"level {n + 1}")
                if start is not None and end is not None:
                    spans.append(end - start)
            cells.append(clock(statistics.median(spans)) if spans else "-")
        lines.append(f"| {policy} | " + " | ".join(cells) + " |")
    return "\n".join(lines) + "\n"


def first_seed(runs, policy):
    return runs[(policy, sorted(s for p, s in runs if p == policy)[0])]


def plot_balances(runs, out):
    fig, axes = plt.subplots(2, 2, figsize=(13, 8), sharex=True)
    panels = [("gold", "gold balance"), ("gem", "gem balance"), ("income_gold", "gold income / s (nominal)"),
              ("income_gem", "gem income / s (nominal)")]
    for ax, (key, title) in zip(axes.flat, panels):
        for policy in policies_in(runs):
            rows = [r for r in first_seed(runs, policy) if r["kind"] == "sample" or r["kind"] == "levelup"]
            ax.plot([r["time"] / 60 for r in rows], [max(r[key], 1e-1) for r in rows], label=policy,
                    color=COLOURS.get(policy), lw=1.2)
            for r in first_seed(runs, policy):
                if r["kind"] == "levelup":
                    ax.axvline(r["time"] / 60, color=COLOURS.get(policy), lw=0.4, ls=":")
        ax.set_yscale("log")
        ax.set_title(title)
        ax.grid(True, which="major", alpha=0.3)
    for ax in axes[1]:
        ax.set_xlabel("game minutes (dotted: world level-ups)")
    axes[0][0].legend()
    fig.suptitle("Balances and income over time (first seed of each policy; balances drop to 0 at each level-up)")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "balances.png"), dpi=90)
    plt.close(fig)


def plot_levels(runs, out):
    fig, (ax1, ax2) = plt.subplots(1, 2, figsize=(13, 5))
    policies = policies_in(runs)
    width = 0.8 / max(1, len(policies))
    for i, policy in enumerate(policies):
        seeds = sorted(s for p, s in runs if p == policy)
        reach, spend = [], []
        for n in range(2, 7):
            values = [milestones(runs[(policy, s)]).get(f"level {n}") for s in seeds]
            values = [v for v in values if v is not None]
            reach.append(statistics.median(values) / 60 if values else float("nan"))
        for n in range(1, 6):
            spans = []
            for s in seeds:
                at = milestones(runs[(policy, s)])
                start = 0.0 if n == 1 else at.get(f"level {n}")
                end = at.get(f"level {n + 1}")
                if start is not None and end is not None:
                    spans.append((end - start) / 60)
            spend.append(statistics.median(spans) if spans else float("nan"))
        ax1.plot(range(2, 7), reach, marker="o", label=policy, color=COLOURS.get(policy))
        ax2.bar([n + (i - len(policies) / 2 + 0.5) * width for n in range(1, 6)], spend, width, label=policy,
                color=COLOURS.get(policy))
    ax1.set_yscale("log")
    ax1.set_xlabel("world level reached")
    ax1.set_ylabel("game minutes from a new game (log)")
    ax1.set_title("Time to reach each world level (median of seeds)")
    ax2.set_yscale("log")
    ax2.set_xlabel("world level")
    ax2.set_ylabel("game minutes spent at the level (log)")
    ax2.set_title("Time spent at each world level")
    ax1.set_xticks(range(2, 7))
    ax2.set_xticks(range(1, 6))
    for ax in (ax1, ax2):
        ax.grid(True, which="both", alpha=0.3)
        ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "levels.png"), dpi=90)
    plt.close(fig)


def lane_of(r):
    if r["kind"] == "buy":
        return r["what"]
    if r["kind"] == "ad":
        return "ad"
    return {"world": "world", "switch": "switch", "levelup": "level-up"}.get(r["kind"])


def plot_purchases(runs, out):
    policies = policies_in(runs)
    fig, axes = plt.subplots(len(policies), 1, figsize=(13, 2.2 * len(policies) + 1), sharex=True)
    if len(policies) == 1:
        axes = [axes]
    for ax, policy in zip(axes, policies):
        rows = first_seed(runs, policy)
        for lane_index, lane in enumerate(LANES):
            xs = [r["time"] / 60 for r in rows if lane_of(r) == lane]
            ax.scatter(xs, [lane_index] * len(xs), s=6, marker="|", color=COLOURS.get(policy))
        ax.set_yticks(range(len(LANES)))
        ax.set_yticklabels(LANES, fontsize=7)
        ax.set_title(f"{policy}: purchases on a timeline (first seed)", fontsize=9)
        ax.grid(True, axis="x", alpha=0.3)
        ax.set_xscale("symlog", linthresh=10)
    axes[-1].set_xlabel("game minutes (linear to 10, log beyond)")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "purchases.png"), dpi=90)
    plt.close(fig)


def plot_survival(runs, out):
    fig, (ax1, ax2) = plt.subplots(1, 2, figsize=(13, 5))
    policies = policies_in(runs)
    width = 0.8 / max(1, len(policies))
    for i, policy in enumerate(policies):
        deaths = collections.defaultdict(list)
        hero = collections.defaultdict(list)
        for (p, _), rows in runs.items():
            if p != policy:
                continue
            for r in rows:
                if r["kind"] == "sample" and r["top_portal"] > 0:
                    deaths[r["top_portal"]].append(r["hero_deaths"])
                    hero[r["top_portal"]].append((r["power"] + r["defence"] + r["health"]) / 3)
        levels = sorted(deaths)
        ax1.bar([lv + (i - len(policies) / 2 + 0.5) * width for lv in levels],
                [statistics.mean(deaths[lv]) for lv in levels], width, label=policy, color=COLOURS.get(policy))
        ax2.plot(levels, [statistics.mean(hero[lv]) for lv in levels], marker="o", label=policy,
                 color=COLOURS.get(policy))
    ax1.set_xlabel("highest portal level on the board")
    ax1.set_ylabel("hero falls per minute (mean of samples)")
    ax1.set_title("Hero survival against portal level")
    ax2.set_xlabel("highest portal level on the board")
    ax2.set_ylabel("mean hero line level (Power, Defence, Health)")
    ax2.set_title("Hero upgrades bought by then")
    for ax in (ax1, ax2):
        ax.set_xticks(range(1, 10))
        ax.grid(True, alpha=0.3)
        ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "survival.png"), dpi=90)
    plt.close(fig)


def level_spans(runs, policy):
    """Median minutes spent at world levels 1..5 over the seeds of a policy."""
    seeds = sorted(s for p, s in runs if p == policy)
    spans = []
    for n in range(1, 6):
        values = []
        for s in seeds:
            at = milestones(runs[(policy, s)])
            start = 0.0 if n == 1 else at.get(f"level {n}")
            end = at.get(f"level {n + 1}")
            if start is not None and end is not None:
                values.append((end - start) / 60)
        spans.append(statistics.median(values) if values else float("nan"))
    return spans


def plot_proposal(before, after, label, out):
    """Time at each world level and time to reach it, shipped tables against a proposed variant."""
    policies = [p for p in policies_in(after) if any(q == p for q, _ in before)]
    fig, axes = plt.subplots(1, 2, figsize=(13, 5))
    for policy in policies:
        colour = COLOURS.get(policy)
        for runs, style, name in ((before, "--", "shipped"), (after, "-", label)):
            axes[0].plot(range(1, 6), level_spans(runs, policy), style, marker="o", color=colour,
                         label=f"{policy}, {name}")
            seeds = sorted(s for p, s in runs if p == policy)
            reach = []
            for n in range(2, 7):
                values = [milestones(runs[(policy, s)]).get(f"level {n}") for s in seeds]
                values = [v for v in values if v is not None]
                reach.append(statistics.median(values) / 60 if values else float("nan"))
            axes[1].plot(range(2, 7), reach, style, marker="o", color=colour, label=f"{policy}, {name}")
    axes[0].set_title("Game minutes spent at each world level")
    axes[0].set_xlabel("world level")
    axes[1].set_title("Game minutes from a new game to each world level")
    axes[1].set_xlabel("world level reached")
    axes[0].set_xticks(range(1, 6))
    axes[1].set_xticks(range(2, 7))
    for ax in axes:
        ax.set_yscale("log")
        ax.grid(True, which="both", alpha=0.3)
        ax.legend(fontsize=8)
    fig.suptitle(f"World-level table: shipped (dashed) against {label} (solid), median of seeds")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "proposal.png"), dpi=90)
    plt.close(fig)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("csv")
    parser.add_argument("out")
    parser.add_argument("--speed", help="file with the simulator's speed lines")
    parser.add_argument("--label", default="", help="a title suffix (the table variant)")
    parser.add_argument("--after", help="CSV of the same policies on proposed tables: draws proposal.png")
    parser.add_argument("--after-label", default="proposal", help="name of the proposed tables")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    runs = read(args.csv)
    speed = []
    if args.speed and os.path.exists(args.speed):
        with open(args.speed) as f:
            speed = [line.strip() for line in f if line.strip()]
    text = summary(runs, speed, args.label)
    with open(os.path.join(args.out, "summary.md"), "w") as f:
        f.write(text)
    print(text)
    plot_balances(runs, args.out)
    plot_levels(runs, args.out)
    plot_purchases(runs, args.out)
    plot_survival(runs, args.out)
    if args.after:
        after = read(args.after)
        with open(os.path.join(args.out, "proposal-summary.md"), "w") as f:
            f.write(summary(after, [], args.after_label))
        plot_proposal(runs, after, args.after_label, args.out)


if __name__ == "__main__":
    main()
