#!/usr/bin/env python3
"""Writes the benchmark table of bench/README.md from the JSON results of scripts/bench.

Usage: bench-table.py RESULTS_DIR README. The table sits between the two marker lines."""

import datetime
import json
import pathlib
import platform
import sys

BEGIN = "<!-- bench table: scripts/bench rewrites everything down to the end marker -->"
END = "<!-- end of bench table -->"


def load(results, name):
    path = results / f"{name}.json"
    if not path.exists():
        return {}
    runs = json.loads(path.read_text()).get("benchmarks", [])
    out = {}
    for r in runs:
        base = r.get("run_name", r["name"])
        # The median of repeated runs, else the one run.
        if r.get("run_type") == "aggregate":
            if r.get("aggregate_name") == "median":
                out[base] = r
        elif base not in out or out[base].get("run_type") != "aggregate":
            out.setdefault(base, r)
    return out


def worst(results, name, prefix, key):
    """The largest value of key over the single repetitions: a goal on a worst frame holds in each."""
    path = results / f"{name}.json"
    if not path.exists():
        return None
    values = [r[key] for r in json.loads(path.read_text()).get("benchmarks", [])
              if r.get("run_type") == "iteration" and r["name"].startswith(prefix) and key in r]
    return max(values) if values else None


def find(runs, prefix):
    for name, r in runs.items():
        if name.startswith(prefix):
            return r
    return None


def num(r, key, scale=1.0, digits=2):
    if r is None or r.get("error_occurred"):
        return None
    v = r.get(key)
    return None if v is None else v * scale


def fmt(v, unit="", digits=2):
    if v is None:
        return "n/a"
    return f"{v:.{digits}f}{unit}"


def time_ms(r):
    if r is None or r.get("error_occurred"):
        return None
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[r.get("time_unit", "ns")]
    return r["real_time"] * unit


def cpu_us(r):
    if r is None or r.get("error_occurred"):
        return None
    unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[r.get("time_unit", "ns")]
    return r["cpu_time"] * unit


def verdict(ok):
    return "n/a" if ok is None else ("met" if ok else "**missed**")


def main():
    results = pathlib.Path(sys.argv[1])
    readme = pathlib.Path(sys.argv[2])
    run = load(results, "autoplay_bench")
    phys = load(results, "physics_bench")
    start = load(results, "startup_bench")
    scene = load(results, "scene_change_bench")
    render = load(results, "render_bench")
    store = load(results, "store_bench")

    rows = []

    def row(bench, what, goal, baseline, today, ok):
        rows.append(f"| {bench} | {what} | {goal} | {baseline} | {today} | {verdict(ok)} |")

    a = find(run, "BM_Stage1AutoplayTo4000")
    bare = find(phys, "BM_Stage1PhysicsStepBareBullet")
    ours = find(phys, "BM_Stage1PhysicsStepComponents")
    bare_step = cpu_us(bare)
    rtf = num(a, "realtime_factor")
    per_second = None if not rtf else 1000.0 / rtf
    # The run's baseline is the bare stage stepped in the same repetition, on the same host speed:
    # the ratio is the median of the repetitions' own ratios, the worst beside it.
    run_bare_step = num(a, "bare_step_us")
    bare_second = None if run_bare_step is None else run_bare_step * 50 / 1000.0
    ratio = num(a, "ratio_to_bare")
    ratio_worst = worst(results, "autoplay_bench", "BM_Stage1AutoplayTo4000", "ratio_to_bare")
    row("autoplay_bench", "CPU per second of game on the track, stage 1 to x = 4,000 (autopilot, --no-death), "
        "beside 50 steps of the bare stage in the same repetition (ratio: median of the repetitions, worst in brackets)",
        "<= 2x bare Bullet", f"{fmt(bare_second, ' ms', 3)} (50 bare steps)",
        f"{fmt(per_second, ' ms', 3)} ({fmt(ratio, 'x', 2)} ({fmt(ratio_worst, 'x', 2)}); real-time factor {fmt(rtf, '', 0)})",
        None if ratio is None else ratio <= 2.0)
    mx = num(a, "frame_max_ms")
    mx_worst = worst(results, "autoplay_bench", "BM_Stage1AutoplayTo4000", "frame_max_ms")
    row("autoplay_bench", "frame on the track: p50 / p99 / max (worst repetition)", "max <= 0.3 ms",
        f"{fmt(run_bare_step, ' us', 1)} a bare step", f"{fmt(num(a, 'frame_p50_ms'), '', 3)} / "
        f"{fmt(num(a, 'frame_p99_ms'), '', 3)} / {fmt(mx, ' ms', 3)} ({fmt(mx_worst, ' ms', 3)})",
        None if mx_worst is None else mx_worst <= 0.3)
    over = num(a, "frames_over_0.3ms")
    over_worst = worst(results, "autoplay_bench", "BM_Stage1AutoplayTo4000", "frames_over_0.3ms")
    on_s = num(a, "on_track_s")
    share = None if over is None or not on_s else 100.0 * over / (on_s * 60.0)
    row("autoplay_bench", "frames over 0.3 ms on the track (worst repetition); put-backs (--no-death)", "none", "-",
        f"{fmt(over, '', 0)} ({fmt(share, ' %', 1)}; {fmt(over_worst, '', 0)}); {fmt(num(a, 'put_backs'), '', 0)} put-backs",
        None if over_worst is None else over_worst == 0)
    ours_step = cpu_us(ours)
    sratio = None if ours_step is None or not bare_step else ours_step / bare_step
    counts = "" if ours is None else (f" ({int(ours.get('static_solids', 0))} solids, "
                                      f"{int(ours.get('static_triggers', 0))} triggers, "
                                      f"{int(ours.get('bodies', 0))} bodies, "
                                      f"{int(ours.get('moved_statics', 0))} moved)")
    row("physics_bench", "one fixed step of stage 1 at x = 1,000 with the hero's casts" + counts, "-",
        fmt(bare_step, " us", 1), f"{fmt(ours_step, ' us', 1)} ({fmt(sratio, 'x', 2)})", None)

    for name, what in (("Headless", "start to interactive title, headless"),
                       ("Windowed", "start to interactive title, window (Xvfb)")):
        r = find(start, f"BM_StartToInteractiveTitle{name}")
        ms = time_ms(r)
        row("startup_bench", what + f"; peak {fmt(num(r, 'peak_rss_mb'), ' MB', 0)}", "<= 250 ms", "-",
            f"{fmt(ms, ' ms', 0)} ({fmt(num(r, 'with_exit_ms'), ' ms', 0)} with exit)",
            None if ms is None else ms <= 250.0)

    for name in ("Headless", "Windowed"):
        r = find(scene, f"BM_MenuFlowWorstFrame{name}")
        w = num(r, "worst_ms")
        parts = ", ".join(f"{k.replace('_worst_ms', '').replace('_', ' ')} {fmt(num(r, k), '', 1)}"
                          for k in ("title_to_shop_worst_ms", "shop_to_select_worst_ms",
                                    "select_to_stage_worst_ms", "stage_to_shop_worst_ms"))
        title = num(r, "title_frames_worst_ms")
        if title is not None:
            parts += f"; title's own frames {fmt(title, '', 1)}"
            w = max(w, title) if w is not None else title
        row("scene_change_bench", f"worst frame of a scene change, {name.lower()} ({parts})",
            "<= 20 ms" if name == "Windowed" else "-", "-", fmt(w, " ms", 1),
            (None if w is None else w <= 20.0) if name == "Windowed" else None)
    trip, idle = find(scene, "BM_SceneRoundTrip"), find(scene, "BM_IdleFramesOfARoundTrip")
    row("scene_change_bench", "title to shop and back, headless, beside as many idle frames", "-",
        fmt(time_ms(idle), " ms (idle)", 2), fmt(time_ms(trip), " ms", 2), None)

    t = find(load(results, "track_piece_bench"), "BM_Stage1TrackPieceFrames")
    def tp_worst(key):
        return worst(results, "track_piece_bench", "BM_Stage1TrackPieceFrames", key)
    first, first_worst = num(t, "first_running_ms"), tp_worst("first_running_ms")
    row("track_piece_bench", "stage 1's first running frame (after the load: set-ups, first placements, first plan), "
        f"worst repetition in brackets; running frames over 0.3 ms: {fmt(num(t, 'over_0_3ms_frames'), '', 0)} "
        f"({fmt(tp_worst('over_0_3ms_frames'), '', 0)})", "<= 0.3 ms", "-",
        f"{fmt(first, ' ms', 3)} ({fmt(first_worst, ' ms', 3)})", None if first_worst is None else first_worst <= 0.3)
    for kind, what in (("build", "builds a track piece"),
                       ("fill", "places a piece while the track fills (after the first running frame)"),
                       ("steady", "places a piece built ahead (the track full)"),
                       ("destroy", "destroys a track piece"),
                       ("other", "neither (the other running frames)")):
        mx, mx_worst = num(t, f"{kind}_max_ms"), tp_worst(f"{kind}_max_ms")
        row("track_piece_bench", f"stage 1 frame that {what}: p50 / p90 / max (worst repetition) "
            f"({fmt(num(t, kind + '_frames'), '', 0)} frames)",
            "max <= 0.3 ms", "-", f"{fmt(num(t, kind + '_p50_ms'), '', 3)} / {fmt(num(t, kind + '_p90_ms'), '', 3)} / "
            f"{fmt(mx, ' ms', 3)} ({fmt(mx_worst, ' ms', 3)})", None if mx_worst is None else mx_worst <= 0.3)

    for name, what in (("Demo", "the engine demo"), ("Shop", "the shop"), ("Stage1", "stage 1")):
        r = find(render, f"BM_Draw{name}Frame")
        calls = num(r, "drawCalls")
        row("render_bench", f"one frame of {what}: CPU to build and submit; draw calls (UI)", "<= 25 calls",
            "-", f"{fmt(cpu_us(r), ' us', 0)}; {fmt(calls, '', 0)} ({fmt(num(r, 'uiDrawCalls'), '', 0)})",
            None if calls is None or name == "Demo" else calls <= 25)

    save, sql = find(store, "BM_SaveControllerSaveData"), find(store, "BM_BareSqliteTwentyUpserts")
    s, q = cpu_us(save), cpu_us(sql)
    row("store_bench", "SaveData (the whole record, one transaction)", "~1x bare SQLite", fmt(q, " us", 1),
        f"{fmt(s, ' us', 1)} ({fmt(None if s is None or not q else s / q, 'x', 2)})",
        None if s is None or not q else s / q <= 1.5)

    for bench, prefix, what in (("engine_bench", "BM_FrameOf1000Objects", "a frame of 1,000 updating objects"),
                                ("engine_bench", "BM_LoadSceneOf500Objects", "loading a scene of 500 objects"),
                                ("ui_bench", "BM_LayoutAndHitTest300Elements", "layout and hit test of 300 elements"),
                                ("ui_bench", "BM_UnchangedLayoutAndHitTest300Elements",
                                 "the same when nothing changed (the layout is kept)"),
                                ("ui_bench", "BM_LayoutAfterOneMove300Elements", "layout of 300 elements after one moved"),
                                ("tween_bench", "BM_FrameOf200Tweens", "a frame of 200 tweens"),
                                ("audio_bench", "BM_MixEightSourcesForOneSecond", "mixing 8 sources for 1 s"),
                                ("services_bench", "BM_AnalyticsEvent", "one analytics event")):
        r = find(load(results, bench), prefix)
        row(bench, what, "-", "-", fmt(cpu_us(r), " us", 1), None)

    when = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    table = [BEGIN, "",
             f"Last run: {when} on {platform.node()} ({platform.machine()}). Median of the repetitions (a goal on a worst frame is judged by the worst repetition, in brackets); "
             "wall time on a shared machine is noisy, so read the ratios (taken in one run).", "",
             "| benchmark | what | goal | bare-library baseline | today | goal |",
             "|---|---|---|---|---|---|", *rows, "", END]
    text = readme.read_text() if readme.exists() else f"# Benchmarks\n\n{BEGIN}\n{END}\n"
    head, _, rest = text.partition(BEGIN)
    _, _, tail = rest.partition(END)
    readme.write_text(head + "\n".join(table) + tail)


if __name__ == "__main__":
    main()
