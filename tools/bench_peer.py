#!/usr/bin/env python3
"""Frame benchmarks of the full board beside the Godot 3 battle-loop peer, run in turn on one machine:
tools/bench_peer.py RIFTGUARD [--rounds N] [--frames F] [--warmup W] [--growth] [--realtime] [--windowed [--smoothing S]]

Scenarios: a full board (16 portals) with a hero that holds and the enemy cap per portal set so the
board keeps about as many living enemies as the peer's 16x4 (~59) and 36x4 (~140) runs. Each round
runs Riftguard, then the peer (when godot3-server is installed), so a drift of the machine's speed
touches both alike; the figures are the medians over the rounds.
--growth: frame median against living enemies from about 10 to 240, and the fitted exponent.
--realtime: the ~60 living board played headless at the game's default step, start-up included,
against the time it simulates (a fresh save each round; the median of the rounds).
--windowed: the full board in a 450x800 window (needs a display, e.g. under xvfb-run); --smoothing
auto|on|off is handed to it (default: the game's own choice, off on a software rasteriser)."""
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PEER = os.path.join(HERE, "..", "..", "shared", "peers", "godot-battle")
SCENARIOS = [  # name, floors, enemy cap, peer portals, peer cap
    ("~60 living", 16, 4, 16, 4),
    ("~140 living", 16, 11, 36, 4),
]
# floors, cap: ~10 to ~240 living, with a hero whose blows hardly kill so every lane fills to its cap.
GROWTH = [(10, 1), (16, 2), (16, 4), (16, 8), (16, 11), (16, 15)]
GROWTH_POWER = 0


def peer_dir():
    for path in (PEER, os.path.join(HERE, "..", "..", "..", "shared", "peers", "godot-battle"),
                 "/work/shared/peers/godot-battle"):
        if os.path.exists(os.path.join(path, "run.sh")):
            return os.path.abspath(path)
    return None


def save(folder, floors, holds=True, power=None):
    args = [sys.executable, os.path.join(HERE, "full_board_save.py"), folder, "6", "9", "16", str(floors)]
    if holds:
        args.append("--hero-holds")
    if power is not None:
        args += ["--hero-power", str(power)]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def riftguard(binary, floors, cap, frames, warmup, window=None, holds=True, power=None, extra=()):
    with tempfile.TemporaryDirectory() as data:
        save(data, floors, holds, power)
        cmd = [binary, "--bench", str(frames), "--warmup", str(warmup), "--seed", "1", "--data", data]
        if cap:
            cmd += ["--enemy-cap", str(cap)]
        if window:
            cmd += ["--window", window]
        cmd += list(extra)
        out = subprocess.run(cmd, capture_output=True, text=True).stdout.strip().splitlines()
    line = out[-1] if out else ""

    def num(pattern):
        m = re.search(pattern, line)
        return float(m.group(1)) if m else float("nan")

    return {"median": num(r"wall median ([\d.]+)"), "p99": num(r"wall median [\d.]+ us  p99 ([\d.]+)"),
            "cpu": num(r"cpu median ([\d.]+)"), "living": num(r"living enemies mean ([\d.]+)"),
            "draws": num(r"draw calls median (\d+)"), "alloc": num(r"allocations per frame mean ([\d.]+)"),
            "line": line}


def realtime(binary, floors, cap, frames):
    """Simulated seconds per wall second of a whole headless run at the default step of 1/60 s."""
    with tempfile.TemporaryDirectory() as data:
        save(data, floors)
        cmd = [binary, "--headless", "--frames", str(frames), "--seed", "1", "--data", data, "--audio", "null"]
        if cap:
            cmd += ["--enemy-cap", str(cap)]
        start = time.perf_counter()
        subprocess.run(cmd, capture_output=True, check=True)
        return frames / 60.0 / (time.perf_counter() - start)


def peer(folder, portals, cap, frames, warmup):
    run = subprocess.run([os.path.join(folder, "run.sh"), str(portals), str(cap), str(frames), str(warmup)],
                         capture_output=True, text=True, cwd=folder)
    lines = [l for l in run.stdout.splitlines() if l.startswith("peer=")]
    if not lines:
        return None
    fields = dict(kv.split("=", 1) for kv in lines[-1].split())
    return {"median": float(fields["frame_us_median"]), "p99": float(fields["frame_us_p99"]),
            "living": float(fields["enemies_alive_avg"])}


def med(values):
    values = [v for v in values if not math.isnan(v)]
    return statistics.median(values) if values else float("nan")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    binary = sys.argv[1]
    opts = sys.argv[2:]

    def opt(name, default):
        return int(opts[opts.index(name) + 1]) if name in opts else default

    rounds, frames, warmup = opt("--rounds", 2), opt("--frames", 6000), opt("--warmup", 600)
    folder = peer_dir()
    have_peer = folder is not None and shutil.which(os.environ.get("GODOT", "godot3-server")) is not None
    if not have_peer:
        print("peer: godot3-server is not installed (apt-get install godot3-server): Riftguard figures only")
    print(f"frame benchmark: {frames} frames after {warmup}, {rounds} interleaved rounds, wall time per frame")
    print(f"{'load':<12} {'living':>7} {'median us':>10} {'p99 us':>9} {'p99/med':>8} | "
          f"{'peer living':>11} {'peer med':>9} {'peer p99':>9} | {'ratio':>6}")
    for name, floors, cap, portals, peer_cap in SCENARIOS:
        ours, theirs = [], []
        for _ in range(rounds):
            ours.append(riftguard(binary, floors, cap, frames, warmup))
            if have_peer:
                result = peer(folder, portals, peer_cap, frames, warmup)
                if result:
                    theirs.append(result)
        m, p = med([r["median"] for r in ours]), med([r["p99"] for r in ours])
        living = med([r["living"] for r in ours])
        row = f"{name:<12} {living:>7.1f} {m:>10.0f} {p:>9.0f} {p / m:>8.2f} | "
        if theirs:
            pm, pp = med([r["median"] for r in theirs]), med([r["p99"] for r in theirs])
            row += f"{med([r['living'] for r in theirs]):>11.1f} {pm:>9.0f} {pp:>9.0f} | {m / pm:>6.2f}"
        else:
            row += f"{'-':>11} {'-':>9} {'-':>9} | {'-':>6}"
        print(row)

    if "--growth" in opts:
        print("cost growth: living enemies against frame median (lanes full, 2000 frames after 3000)")
        points = []
        for floors, cap in GROWTH:
            r = riftguard(binary, floors, cap, 2000, 3000, power=GROWTH_POWER)
            points.append((r["living"], r["median"]))
            print(f"  floors {floors:>2} cap {cap:>2}: living {r['living']:>6.1f}  median {r['median']:>8.0f} us  "
                  f"p99 {r['p99']:>8.0f} us")
        xs = [math.log(x) for x, y in points if x > 0 and y > 0]
        ys = [math.log(y) for x, y in points if x > 0 and y > 0]
        if len(xs) >= 2:
            mx, my = statistics.mean(xs), statistics.mean(ys)
            slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
            print(f"  growth exponent (log-log fit): {slope:.2f}")

    if "--realtime" in opts:
        name, floors, cap = SCENARIOS[0][:3]
        speeds = [realtime(binary, floors, cap, frames + warmup) for _ in range(rounds)]
        print(f"headless {name}, default step: {frames + warmup} frames ({(frames + warmup) / 60.0:.0f} s of play) "
              f"at {med(speeds):.0f}x real time, start-up included (rounds: "
              f"{', '.join(f'{v:.0f}x' for v in speeds)})")

    if "--windowed" in opts:
        smoothing = ["--smoothing", opts[opts.index("--smoothing") + 1]] if "--smoothing" in opts else []
        r = riftguard(binary, 16, 0, 600, 600, window="450x800", holds=False, extra=smoothing)
        print(f"windowed full board 450x800: wall median {r['median'] / 1000:.1f} ms  p99 {r['p99'] / 1000:.1f} ms  "
              f"main thread cpu median {r['cpu'] / 1000:.1f} ms  draw calls median {r['draws']:.0f}  "
              f"living {r['living']:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
