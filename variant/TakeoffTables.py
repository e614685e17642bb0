#!/usr/bin/env python3
"""Writes variant/TakeoffTables733.h, 734.h and 735.h: each build's takeoff
speed table and its minimum-V1, wind, slope, wet-runway and (737-500)
minimum-VR correction tables.

The region and stabiliser-trim tables are the aircraft's own, copied here
whole. The rest is plausible for the aircraft class, not measured: the
formulas below hold the values the aircraft's documents fix (checked at the
end) and keep the tables consistent (V1 <= VR <= V2, each rising with weight).

Run from the top of the tree: python3 variant/TakeoffTables.py
"""

import math
import os

WEIGHT_ROWS = 7  # per flap setting, 5 t apart
MODEL = {733: 300, 734: 400, 735: 500}


class Build:
    def __init__(self, number, flaps, lightest, regions, offset, packs_off, region_table, trim, heavy,
                 anchors, use_oat, min_v1, wind, slope, wet_shift, min_vr=None):
        self.number = number
        self.flaps = flaps
        self.weights = [lightest + 5 * i for i in range(WEIGHT_ROWS)]
        self.regions = regions
        self.offset = offset
        self.packs_off = packs_off
        self.region_table = region_table
        self.trim = trim
        self.heavy = heavy
        self.anchors = anchors      # flap -> ((V1, VR, V2) lightest, (V1, VR, V2) heaviest), region 0
        self.use_oat = use_oat      # flap -> (rows with the flag in every region, row with it in regions 0 and 1)
        self.min_v1 = min_v1        # at sea level by the temperature axis
        self.wind = wind            # rows by weight: tailwind 15 kt, calm, headwind 40 kt
        self.slope = slope          # rows by weight: 2 % down, level, 2 % up
        self.wet_shift = wet_shift  # kt less reduction than the 737-400's on a wet runway
        self.min_vr = min_vr


# Minimum-V1 and minimum-VR axes, and the change from the sea-level value by
# altitude: less thrust up high, so a lower minimum control speed.
MIN_ALTITUDES = [-1000, 0, 2000, 4000, 6000, 8000]
MIN_ALTITUDE_SHIFT = [1, 0, -1, -2, -4, -5]
MIN_TEMPERATURES = [-50, 10, 20, 30, 40, 50, 55]
WET_LENGTHS = [0, 4000, 8000]
WET_WEIGHTS = list(range(36, 69, 4))


BUILDS = [
    Build(734, [5, 15], 40, 6, 40, 3.0,
          ["0 0 0 1 2 4 5", "0 0 0 1 3 4 5", "0 0 0 2 3 4 5", "1 1 1 2 4 5 5", "1 1 1 3 4 5 5",
           "1 1 2 3 4 5 5", "2 2 3 4 4 5 5", "3 3 4 4 5 5 5", "3 4 4 4 5 5 5", "4 4 4 4 5 5 5"],
          {5: [5.5, 5, 4.5, 3.75, 3.25, 2.75, 2.25], 15: [5, 4.25, 3.75, 3, 2.5, 1.75, 1]}, 135000,
          {5: ((112, 115, 130), (157, 162, 168)), 15: ((105, 107, 122), (151, 155, 162))},
          {5: (2, None), 15: (3, 3)},
          [121, 117, 116, 115, 112, 109, 107],
          [[-3, 0, 1], [-3, 0, 1], [-3, 0, 2], [-3, 0, 2]],
          [[-2, 0, 1], [-2, 0, 1], [-3, 0, 2], [-3, 0, 2]], 0),
    Build(733, [1, 5, 15], 35, 4, 40, 2.0,
          ["0 0 0 0 1 2 3", "0 0 0 0 1 2 3", "0 0 0 1 1 2 3", "0 0 0 1 2 3 3", "0 0 0 1 2 3 3",
           "1 1 1 2 2 3 3", "1 1 1 2 2 3 3", "1 1 1 2 3 3 3", "1 1 2 2 3 3 3", "1 2 2 3 3 3 3"],
          {5: [6.25, 5.75, 5.25, 4.75, 4.25, 3.75, 3], 15: [5.75, 5, 4.5, 3.75, 3, 2.5, 1.75]}, 0,
          {1: ((104, 107, 124), (153, 158, 166)), 5: ((101, 104, 121), (150, 154, 162)),
           15: ((97, 99, 116), (145, 148, 157))},
          {1: (2, None), 5: (2, None), 15: (3, 3)},
          [117, 113, 112, 111, 109, 106, 104],
          [[-3, 0, 1], [-3, 0, 1], [-3, 0, 2], [-3, 0, 2]],
          [[-2, 0, 1], [-2, 0, 1], [-2, 0, 2], [-3, 0, 2]], 1),
    Build(735, [5, 15], 30, 5, 20, 2.0,
          ["0 0 0 0 1 2 3 4", "0 0 0 0 1 2 3 4", "0 0 0 0 1 2 3 4", "0 0 0 0 1 2 4 4", "0 0 0 0 1 2 4 4",
           "0 0 0 0 1 3 4 4", "1 1 1 1 2 3 4 4", "1 1 1 1 2 4 4 4", "1 1 1 2 3 4 4 4", "2 2 2 3 3 4 4 4"],
          {5: [6.25, 5.5, 5, 4.25, 3.75, 3, 2.5], 15: [6.25, 5.5, 5, 4.25, 3.75, 3, 2.5]}, 120000,
          {5: ((89, 95, 110), (140, 145, 153)), 15: ((85, 91, 106), (135, 140, 148))},
          {5: (2, None), 15: (3, 3)},
          [107, 104, 103, 102, 100, 98, 97],
          [[-2, 0, 1], [-2, 0, 1], [-3, 0, 1], [-3, 0, 2]],
          [[-1, 0, 1], [-2, 0, 1], [-2, 0, 1], [-2, 0, 2]], 2,
          min_vr=[111, 108, 107, 106, 105, 103, 102]),
]


def speed_curve(low, high, weights):
    """A power law through the lightest and heaviest rows: speeds go with a
    power of the weight a little below the square root's 0.5 for V2 and a
    little above it for V1 and VR (the field-length limits)."""
    w0, w1 = weights[0], weights[-1]
    exponent = math.log(high / low) / math.log(w1 / w0)
    return [math.floor(low * (w / w0) ** exponent + 0.5) for w in weights]


def speed_rows(build):
    rows = []
    for flap in build.flaps:
        (low, high) = build.anchors[flap]
        curves = [speed_curve(low[i], high[i], build.weights) for i in range(3)]
        all_regions, two_regions = build.use_oat[flap]
        for index, weight in enumerate(build.weights):
            row = [flap, weight]
            for region in range(build.regions):
                # Hotter and higher regions need a little more speed for the
                # same lift margin; V2 follows at half the rate.
                v1 = curves[0][index] + region
                vr = curves[1][index] + region
                v2 = curves[2][index] + region // 2
                flag = index < all_regions or (two_regions is not None and index == two_regions and region < 2)
                row += [v1, vr, v2, 1 if flag else 0]
            rows.append(row)
    return rows


def min_table(sea_level):
    rows = [[0] + MIN_ALTITUDES]
    for t, base in zip(MIN_TEMPERATURES, sea_level):
        rows.append([t] + [base + shift for shift in MIN_ALTITUDE_SHIFT])
    return rows


def weight_table(axis, weights, values):
    return [[0] + axis] + [[w] + list(v) for w, v in zip(weights, values)]


def wet_table(shift):
    """The V1 reduction on a wet runway: largest on the shortest runway (-22 kt
    at 40 t on the 737-400), down to -10 to -12 kt at 8000 ft."""
    rows = [[0] + WET_LENGTHS]
    for w in WET_WEIGHTS:
        short = -22.0 - (40 - w) / 4.0
        long = math.floor(-12.0 + (w - 36) / 16.0 + 0.5)
        middle = math.floor((short + long) / 2.0 + 0.5)
        rows.append([w, short + shift, middle + shift, long + shift])
    return rows


def correction_weights(build):
    return [40, 50, 60, 70] if build.number == 734 else [35, 45, 55, 65]


def check(build, rows):
    for row in rows:
        for region in range(build.regions):
            v1, vr, v2, _ = row[2 + 4 * region: 6 + 4 * region]
            assert v1 <= vr <= v2, (build.number, row)
    for a, b in zip(rows, rows[1:]):
        if a[0] == b[0]:
            assert all(b[i] > a[i] for i in range(2, len(a)) if (i - 2) % 4 != 3), (build.number, a, b)
    if build.number == 734:
        assert rows[0][2:6] == [112, 115, 130, 1]
        assert rows[6][2:5] == [157, 162, 168]
        assert rows[7][2:6] == [105, 107, 122, 1]
        flagged = {(r[0], r[1]): [r[5 + 4 * g] for g in range(build.regions)] for r in rows}
        assert flagged[(5, 40)] == [1] * 6 and flagged[(5, 45)] == [1] * 6 and flagged[(5, 50)] == [0] * 6
        assert all(flagged[(15, w)] == [1] * 6 for w in (40, 45, 50))
        assert flagged[(15, 55)] == [1, 1, 0, 0, 0, 0] and flagged[(15, 60)] == [0] * 6
        assert build.min_v1[0] == 121 and build.min_v1[5] == 109
        assert all(r[0] == -3 for r in build.wind) and all(r[2] in (1, 2) for r in build.wind)
        wet = wet_table(build.wet_shift)
        assert wet[2][1] == -22 and wet[-1][3] == -10, wet
    if build.number == 733:
        assert rows[0][:6] == [1, 35, 104, 107, 124, 1]
    if build.number == 735:
        assert rows[0][:5] == [5, 30, 89, 95, 110]
        assert build.min_vr[0] == 111 and build.min_vr[5] == 103


def c_rows(rows, fmt):
    return "\n".join("    " + " ".join(fmt(v) + "," for v in row) for row in rows)


def number(v):
    return f"{float(v):g}"


def emit(build):
    n = build.number
    rows = speed_rows(build)
    check(build, rows)
    stride = 2 + 4 * build.regions
    weights = correction_weights(build)
    out = [f"// Written by variant/TakeoffTables.py; change the formulas there and run it again.",
           f"// The 737-{MODEL[n]}'s takeoff tables. The region and trim tables are the aircraft's;",
           "// the speed and correction tables are plausible, not measured (README: Performance data).",
           "#pragma once", "", '#include "variant/TakeoffTables.h"', ""]
    out.append(f"inline constexpr std::int32_t kTakeoffFlaps{n}[] = {{{', '.join(str(f) for f in build.flaps)}}};")
    out.append("")
    out.append(f"// Per flap setting {WEIGHT_ROWS} rows: flap, weight (t), then V1, VR, V2 (kt) and the use-OAT flag")
    out.append(f"// of each of the {build.regions} regions.")
    out.append(f"inline constexpr std::int32_t kTakeoffSpeeds{n}[{len(rows)} * {stride}] = {{")
    out.append(c_rows(rows, str))
    out.append("};")
    out.append("")
    columns = len(build.region_table[0].split())
    out.append(f"// Region by altitude index (rows, 1000 ft each) and temperature index (columns, 20 °F each).")
    out.append(f"inline constexpr std::uint8_t kTakeoffRegions{n}[10 * {columns}] = {{")
    out.append(c_rows([r.split() for r in build.region_table], str))
    out.append("};")
    out.append("")

    def table(name, comment, rows):
        out.append(f"// {comment}")
        out.append(f"inline constexpr float {name}[{len(rows)} * {len(rows[0])}] = {{")
        out.append(c_rows(rows, number))
        out.append("};")
        out.append("")

    table(f"kMinimumV1Cells{n}", "Minimum V1 (kt) by pressure altitude (ft, across) and temperature (°C, down).",
          min_table(build.min_v1))
    if build.min_vr:
        table(f"kMinimumVrCells{n}", "Minimum VR (kt) by pressure altitude (ft, across) and temperature (°C, down).",
              min_table(build.min_vr))
    table(f"kWindCells{n}", "V1 correction (kt) by headwind (kt, across; tailwind negative) and weight (t, down).",
          weight_table([-15, 0, 40], weights, build.wind))
    table(f"kSlopeCells{n}", "V1 correction (kt) by runway slope (%, across; uphill positive) and weight (t, down).",
          weight_table([-2, 0, 2], weights, build.slope))
    table(f"kWetCells{n}", "V1 correction (kt) on a wet runway by its length (ft, across) and weight (t, down).",
          wet_table(build.wet_shift))
    trim = [[0] + list(range(6, 31, 4))] + [[f] + build.trim[f] for f in (5, 15)]
    table(f"kTrimCells{n}", "Takeoff stabiliser trim (units) by centre of gravity (% MAC, across) and flaps (down).", trim)

    def view(name, rows):
        return f"{{{name}, {len(rows)}, {len(rows[0])}}}"

    min_vr = view(f"kMinimumVrCells{n}", min_table(build.min_vr)) if build.min_vr else "{nullptr, 0, 0}"
    out.append(f"inline constexpr TakeoffTables kTakeoff{n}{{")
    out.append(f"    kTakeoffFlaps{n}, {len(build.flaps)}, kTakeoffSpeeds{n}, {build.regions},")
    out.append(f"    kTakeoffRegions{n}, {columns}, {build.offset}, {build.packs_off:.1f}f,")
    out.append(f"    {view(f'kMinimumV1Cells{n}', min_table(build.min_v1))}, {min_vr},")
    out.append(f"    {view(f'kWindCells{n}', weight_table([-15, 0, 40], weights, build.wind))},")
    out.append(f"    {view(f'kSlopeCells{n}', weight_table([-2, 0, 2], weights, build.slope))},")
    out.append(f"    {view(f'kWetCells{n}', wet_table(build.wet_shift))},")
    out.append(f"    {view(f'kTrimCells{n}', trim)}, {build.heavy}.0f,")
    out.append("};")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), f"TakeoffTables{n}.h")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def main():
    for build in BUILDS:
        emit(build)


if __name__ == "__main__":
    main()
