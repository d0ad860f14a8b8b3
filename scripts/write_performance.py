#!/usr/bin/env python3
"""Writes DOCS/performance.md and its plots from the benchmark programs' output: write_performance.py MEASURED DOCS

For each benchmarks/NAME.json with a MEASURED/NAME.measured.json, writes a table of ratios with their targets, a table
of times and a plot. Fields of NAME.json:
  title, about  what is measured and how to read it (Markdown)
  plot          the benchmarks to show as bars, in this order
  ratios        a list of objects:
    what               the text of the row
    times, over        two benchmarks; the first's time is divided by the second's
    over_in            the other program that has the second benchmark (optional)
    over_milliseconds  a fixed time to divide by, instead of over
    times_are_for      the number of items that the first time covers; the time is divided by it (optional)
    at_least, at_most  the target: one of the two
If the program measures sizes and counts instead of times, NAME.json has title, about and:
  weight        the text for each measured number
  limits        upper limits of some of these numbers
"""

import json
import pathlib
import re
import sys

import matplotlib

matplotlib.use("svg")
matplotlib.rcParams["svg.hashsalt"] = "performance"
from matplotlib import pyplot  # noqa: E402  (the backend must be chosen first)

NANOSECONDS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


class Measured:
    """One program's results: the shortest time of each benchmark, in nanoseconds, and its highest rate in bytes/s.

    A time is CPU time, or elapsed time for benchmarks that use real or manual time.
    """

    def __init__(self, path):
        output = json.loads(path.read_text(encoding="utf-8"))
        self.context = output["context"]
        self.times, self.rates, self.failed = {}, {}, {}
        for run in output["benchmarks"]:
            passed = re.search("/(real|manual)_time", run["run_name"])
            name = re.sub("/(real_time|manual_time|iterations:[0-9]+)", "", run["run_name"])
            if run.get("error_occurred"):
                self.failed[name] = run["error_message"]
            elif run.get("run_type") == "iteration":
                time = run["real_time" if passed else "cpu_time"] * NANOSECONDS[run["time_unit"]]
                self.times[name] = min(time, self.times.get(name, time))
                if "bytes_per_second" in run:
                    self.rates[name] = max(run["bytes_per_second"], self.rates.get(name, 0))


def readable_time(nanoseconds):
    for unit in ("s", "ms", "us"):
        if nanoseconds >= NANOSECONDS[unit]:
            return f"{nanoseconds / NANOSECONDS[unit]:.3g} {unit}"
    return f"{nanoseconds:.3g} ns"


def figure_of(ratio, name, programs):
    """Returns the value of `ratio` for the program `name`, or None if one of the times was not measured."""
    time = programs[name].times.get(ratio["times"])
    if "over_milliseconds" in ratio:
        over = ratio["over_milliseconds"] * 1e6
    else:
        other = programs.get(ratio.get("over_in", name))
        over = other and other.times.get(ratio["over"])
    return time / ratio.get("times_are_for", 1) / over if time and over else None


def ratio_row(ratio, name, programs):
    at_least = "at_least" in ratio
    target = ratio["at_least"] if at_least else ratio["at_most"]
    target_text = f"{'at least' if at_least else 'at most'} {target:g}"
    figure = figure_of(ratio, name, programs)
    if figure is None:
        return f"| {ratio['what']} | {target_text} | not measured | |"
    met = figure >= target if at_least else figure <= target
    return f"| {ratio['what']} | {target_text} | {figure:.3g} | {'met' if met else 'missed'} |"


def time_row(name, measured):
    rate = measured.rates.get(name)
    return f"| `{name}` | {readable_time(measured.times[name])} | {f'{rate / 1e9:.2f} GB/s' if rate else ''} |"


def draw(topic, measured, path):
    names = [name for name in topic["plot"] if name in measured.times]
    by_rate = all(name in measured.rates for name in names)
    values = [measured.rates[name] / 1e9 if by_rate else measured.times[name] for name in names]
    figure, axes = pyplot.subplots(figsize=(8, 0.8 + 0.35 * len(names)), layout="constrained")
    bars = axes.barh(names, values)
    axes.bar_label(bars, [f"{value:.2f}" for value in values] if by_rate else [readable_time(v) for v in values], padding=3)
    axes.invert_yaxis()
    axes.margins(x=0.1)
    axes.set_xlabel("GB/s" if by_rate else "nanoseconds")
    axes.set_title(topic["title"])
    figure.savefig(path, metadata={"Date": None})
    pyplot.close(figure)


def weight_section(topic, weight):
    lines = [f"## {topic['title']}", "", topic["about"], "", "| what | measured | limit | |", "|---|---|---|---|"]
    for key, what in topic["weight"].items():
        limit = topic["limits"].get(key)
        verdict = "" if limit is None else "met" if weight[key] <= limit else "missed"
        lines.append(f"| {what} | {weight[key]:,} | {'' if limit is None else f'{limit:,}'} | {verdict} |")
    return [*lines, "", f"Measured {weight['date']}.", ""]


def section(name, topic, programs):
    measured = programs[name]
    lines = [f"## {topic['title']}", "", topic["about"], ""]
    lines += ["| ratio of times | target | measured | |", "|---|---|---|---|"]
    lines += [ratio_row(ratio, name, programs) for ratio in topic["ratios"]]
    lines += ["", "| benchmark | time | |", "|---|---|---|"]
    lines += [time_row(benchmark, measured) for benchmark in sorted(measured.times)]
    lines += [f"| `{benchmark}` | failed: {why} | |" for benchmark, why in sorted(measured.failed.items())]
    context = measured.context
    extras = "".join(f", {key}: `{context[key]}`" for key in ("code", "path") if key in context)
    lines += ["", f"![{topic['title']}](images/{name}.svg)", "",
              f"Measured {context['date'][:10]}{extras}.", ""]
    return lines


def processor():
    for line in pathlib.Path("/proc/cpuinfo").read_text(encoding="utf-8").splitlines():
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return "unknown"


def main(measured_folder, docs):
    lines = ["# Performance", "",
             f"Written by `scripts/bench`. Processor: {processor()}.", "",
             "Each time is the shortest of ten interleaved repetitions, or of 30 rounds for the guarded reads. It is CPU time,",
             "except that the echo, guarded-read, log-line and `answer` benchmarks measure elapsed time.", ""]
    (docs / "images").mkdir(parents=True, exist_ok=True)
    topics = {path.stem: json.loads(path.read_text(encoding="utf-8"))
              for path in sorted(pathlib.Path("benchmarks").glob("*.json"))}
    outputs = {name: measured_folder / f"{name}.measured.json" for name in topics}
    programs = {name: Measured(outputs[name]) for name, topic in topics.items()
                if "weight" not in topic and outputs[name].exists()}
    for name, topic in topics.items():
        if name in programs:
            draw(topic, programs[name], docs / "images" / f"{name}.svg")
            lines += section(name, topic, programs)
        elif outputs[name].exists():
            lines += weight_section(topic, json.loads(outputs[name].read_text(encoding="utf-8")))
    (docs / "performance.md").write_text("\n".join(lines), encoding="utf-8")


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
