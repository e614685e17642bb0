#!/usr/bin/env python3
"""Writes fms/ThrustRatingData.cpp: the N1 tables of the four engine ratings
and the maximum assumed temperature table.

The numbers are plausible for the engine class, not measured. They come from
the formulas below, which hold the few values the aircraft's documents fix
(checked at the end) and keep the tables consistent: a lower rating never
has a higher N1, and no maximum assumed temperature lies below its OAT.

Run from the top of the tree: python3 fms/ThrustRatingData.py
"""

import math
import os

RATINGS = ["23.5K", "22K", "20K", "18.5K"]

# Takeoff N1 at sea level and 30 °C, the corner of the flat rating.
TAKEOFF_N1_SEA_LEVEL_30C = [97.8, 96.1, 92.8, 90.6]
# Above the corner temperature the N1 falls, % per °C.
TAKEOFF_LAPSE_ABOVE_CORNER = 0.135
# The corrected N1 rises with pressure altitude, fraction per 1000 ft.
TAKEOFF_ALTITUDE_GAIN = 0.0055
GO_AROUND_BELOW_TAKEOFF = 0.5

# Climb N1 of "23.5K" at 0 °C by altitude (ft).
CLIMB_PROFILE = [(0, 89.0), (5000, 91.3), (10000, 93.5), (15000, 95.7), (20000, 98.0),
                 (25000, 100.1), (30000, 100.3), (37000, 100.3)]
# Each rating's climb N1 against "23.5K", at sea level and from 30000 ft up
# (linear between).
CLIMB_RATIO = [(1.0, 1.0), (0.980, 0.972), (85.3 / 89.0, 94.6 / 100.3), (0.940, 0.925)]
CONTINUOUS_ABOVE_CLIMB = 1.0
CRUISE_BELOW_CLIMB = 2.0


def round1(value):
    return math.floor(value * 10.0 + 0.5) / 10.0


def theta(celsius, reference=288.15):
    return (celsius + 273.15) / reference


def takeoff_n1(rating, altitude, oat):
    feet = altitude / 1000.0
    corrected = TAKEOFF_N1_SEA_LEVEL_30C[rating] / math.sqrt(theta(30.0)) * (1.0 + TAKEOFF_ALTITUDE_GAIN * feet)
    corner = 30.0 - 1.98 * feet  # ISA + 15
    if oat <= corner:
        return corrected * math.sqrt(theta(oat))
    return corrected * math.sqrt(theta(corner)) - TAKEOFF_LAPSE_ABOVE_CORNER * (oat - corner)


def piecewise(points, x):
    if x <= points[0][0]:
        return points[0][1]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    return points[-1][1]


def climb_n1(rating, altitude, sat):
    low, high = CLIMB_RATIO[rating]
    ratio = piecewise([(0, low), (30000, high)], altitude)
    # The corrected speed follows the square root of the temperature ratio up
    # to 30 °C; hotter, the temperature limit takes a little off.
    warm = min(sat, 30.0)
    factor = math.sqrt(theta(warm, 273.15)) - 0.0012 * max(sat - 30.0, 0.0)
    return piecewise(CLIMB_PROFILE, altitude) * ratio * factor


def table(xs, ys, value):
    """Rows of the interpolator's shape: the x axis first, then y and values."""
    rows = [[0.0] + [float(x) for x in xs]]
    for y in ys:
        rows.append([float(y)] + [round1(value(x, y)) for x in xs])
    return rows


TEMPERATURES = list(range(-50, 51, 10))


def rating_tables(rating):
    takeoff = table(range(0, 8001, 1000), TEMPERATURES, lambda h, t: takeoff_n1(rating, h, t))
    climb = table(list(range(0, 35001, 5000)) + [37000], TEMPERATURES, lambda h, t: climb_n1(rating, h, t))
    go_around = table(range(-1000, 8001, 1000), TEMPERATURES,
                      lambda h, t: takeoff_n1(rating, h, t) - GO_AROUND_BELOW_TAKEOFF)
    continuous = table([-50, -40, -30, -20, -10, 0, 5, 10, 15, 20, 25, 30],
                       [1000, 3000, 5000, 7000, 10000, 12000, 14000, 16000, 17000, 18000, 20000, 21000, 23000,
                        25000, 27000, 29000, 31000, 33000],
                       lambda t, h: climb_n1(rating, h, t) + CONTINUOUS_ABOVE_CLIMB)
    warmest = 25 if RATINGS[rating] == "20K" else 35
    cruise = table(range(-50, warmest + 1, 5),
                   [5000, 10000, 15000, 20000, 24000, 27000, 29000, 31000, 33000, 35000, 37000],
                   lambda t, h: climb_n1(rating, h, t) - CRUISE_BELOW_CLIMB)
    return [("takeoff", takeoff), ("climb", climb), ("goAround", go_around), ("continuous", continuous),
            ("cruise", cruise)]


def max_assumed_temperature(altitude, oat):
    """Highest assumed temperature (°C): 61 at sea level and 52 at 8000 ft up
    to a knee OAT, then rising to 70 (at OAT 55 at sea level, 45 at 8000 ft)."""
    share = altitude / 8000.0
    base = 61.0 - 9.0 * share
    knee = 30.0 - 15.0 * share
    top = 55.0 - 10.0 * share
    rise = (70.0 - base) / (top - knee)
    return min(70.0, base + rise * max(oat - knee, 0.0))


def max_assumed_table():
    rows = [[0.0] + [float(h) for h in range(0, 8001, 1000)]]
    for oat in range(15, 56, 5):
        rows.append([float(oat)] + [float(math.floor(max_assumed_temperature(h, oat) + 0.5))
                                    for h in range(0, 8001, 1000)])
    return rows


def cell(rows, x, y):
    row = 1 + [r[0] for r in rows[1:]].index(y)
    return rows[row][1 + rows[0][1:].index(x)]


def check(all_tables, assumed):
    takeoff = {RATINGS[r]: dict(all_tables[r])["takeoff"] for r in range(4)}
    climb = {RATINGS[r]: dict(all_tables[r])["climb"] for r in range(4)}
    for name, value in zip(RATINGS, TAKEOFF_N1_SEA_LEVEL_30C):
        assert cell(takeoff[name], 0, 30) == value, name
    assert cell(takeoff["23.5K"], 0, -50) == 83.9
    assert cell(takeoff["23.5K"], 0, 50) == 95.1
    for h, v in [(0, 89.0), (10000, 93.5), (25000, 100.1), (30000, 100.3), (35000, 100.3), (37000, 100.3)]:
        assert cell(climb["23.5K"], h, 0) == v, h
    assert cell(climb["20K"], 0, 0) == 85.3
    for h in (30000, 35000, 37000):
        assert cell(climb["20K"], h, 0) == 94.6
    for oat in (15, 20, 25, 30):
        assert cell(assumed, 0, oat) == 61
    assert cell(assumed, 0, 55) == 70
    assert cell(assumed, 8000, 15) == 52
    for oat in (45, 50, 55):
        assert cell(assumed, 8000, oat) == 70
    for row in assumed[1:]:
        assert all(v >= row[0] for v in row[1:]), row
    for r in range(3):
        for (kind, higher), (_, lower) in zip(all_tables[r], all_tables[r + 1]):
            if kind == "cruise" and len(higher[0]) != len(lower[0]):
                continue  # compared through lookups by the tests
            for hr, lr in zip(higher[1:], lower[1:]):
                assert all(l < h for h, l in zip(hr[1:], lr[1:])), (kind, RATINGS[r])


def emit(name, rows):
    lines = [f"const float {name}[{len(rows)} * {len(rows[0])}] = {{"]
    for row in rows:
        lines.append("    " + " ".join(f"{v:.1f}f," for v in row))
    lines.append("};")
    return "\n".join(lines)


def main():
    all_tables = [rating_tables(r) for r in range(4)]
    assumed = max_assumed_table()
    check(all_tables, assumed)
    out = ["// Written by fms/ThrustRatingData.py; change the formulas there and run it again.",
           "// Plausible values for the engine class, not measured (README: Performance data).",
           '#include "fms/ThrustRatingData.h"', "", "namespace {", ""]
    refs = []
    for r, tables in enumerate(all_tables):
        ident = RATINGS[r].replace(".", "_")
        out.append(f"// \"{RATINGS[r]}\"")
        entry = []
        for kind, rows in tables:
            array = f"{kind.upper()}_{ident}"
            out.append(emit(array, rows))
            entry.append(f"{{{array}, {len(rows)}, {len(rows[0])}}}")
        out.append("")
        refs.append(f"    {{\"{RATINGS[r]}\",\n     " + ",\n     ".join(entry) + "},")
    out.append("// Highest assumed temperature (°C) by pressure altitude (ft, across) and OAT (°C, down).")
    out.append(emit("MAX_ASSUMED_TEMPERATURE_CELLS", assumed))
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("const ThrustRatingData THRUST_RATINGS[THRUST_RATING_COUNT] = {")
    out.extend(refs)
    out.append("};")
    out.append("")
    out.append(f"const VariantTable MAX_ASSUMED_TEMPERATURE_TABLE = {{MAX_ASSUMED_TEMPERATURE_CELLS, "
               f"{len(assumed)}, {len(assumed[0])}}};")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ThrustRatingData.cpp")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
