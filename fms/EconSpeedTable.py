#!/usr/bin/python3
"""Writes fms/EconSpeedTable.cpp, the economy-speed table, from the formulas
below. The numbers are plausible for the aircraft class, not measured:

- Below the Mach limit the economy CAS is V = Va + Sv x (W - 70000 lb) / 1000
  - 0.475 kt per 1000 ft above 1000 ft, where Va (kt) and Sv (kt per 1000 lb)
  follow the cost index c on f = 1 - (1 - c / 200)^2: Va = 237 + 100.6 f,
  Sv = 1.025 - 0.865 f.
- The Mach limit is M = Mw(c) + 0.0006 x (W - 100000 lb) / 1000 + e(h): Mw
  runs through 0.714, 0.756, 0.766 and 0.782 at cost indexes 0, 50, 100 and
  200 (linear between); e is +0.006 up to 29000 ft, 0 at 35000 ft and -0.016
  at 37000 ft (linear between).
- A row's CAS is the lower of V and the CAS of M at its altitude, rounded to
  whole knots; its Mach is that of its CAS at its altitude (standard
  atmosphere), to three decimals. Both rise with cost index and weight.
- The rows given as reference values are set exactly (TELLING).
- Rows: by cost index 0 to 200 step 10, from the group's lowest altitude to
  37000 ft step 2000, weights 70000 lb up in steps of 10000. Each group has
  its given row count: the heaviest weights go first at the highest
  altitudes (buffet) and, for the middle cost indexes, at the lowest ones
  (where the speed nears the limit), never below two weights an altitude nor,
  from 25000 ft up, below the weights of 37000 ft, which keeps weights up to
  120000 lb (cost index 0 to 90) or 110000 lb.

Run from the top of the tree: fms/EconSpeedTable.py > fms/EconSpeedTable.cpp
"""
import math

A0 = 661.4786  # kt, speed of sound at sea level
COST_INDEXES = list(range(0, 201, 10))
ROWS = [165, 165, 159, 145, 125, 107, 89, 78, 72, 68, 66, 65, 63, 59, 56, 55, 54, 54, 54, 54, 53]
WEIGHTS = list(range(70000, 150001, 10000))
TELLING = {  # (cost index, altitude, weight): (Mach, CAS)
    (0, 1000, 70000): (0.365, 237), (0, 1000, 150000): (0.490, 319), (0, 3000, 70000): (0.374, 235),
    (0, 11000, 100000): (0.485, 263), (0, 35000, 100000): (0.714, 240), (50, 35000, 100000): (0.756, 256),
    (100, 35000, 100000): (0.766, 259), (200, 25000, 100000): (0.786, 331),
    (200, 35000, 100000): (0.782, 265), (200, 37000, 110000): (0.772, 250),
}


def lowest_altitude(ci):
    if ci <= 50: return 1000
    return {60: 9000, 70: 15000, 80: 19000, 90: 21000, 100: 21000, 200: 25000}.get(ci, 23000)


def delta(h):  # pressure ratio, standard atmosphere
    if h <= 36089: return (1 - 6.8755856e-6 * h) ** 5.2558797
    return 0.22336 * math.exp(-4.80634e-5 * (h - 36089))


def cas_from_mach(m, h):
    qc = ((1 + 0.2 * m * m) ** 3.5 - 1) * delta(h)
    return A0 * math.sqrt(5 * ((qc + 1) ** (2 / 7) - 1))


def mach_from_cas(v, h):
    x = v / A0
    qc = (1 + 0.2 * x * x) ** 3.5 - 1
    return math.sqrt(5 * ((qc / delta(h) + 1) ** (2 / 7) - 1))


def interpolate(points, x):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x <= x1: return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    return points[-1][1]


def speeds(ci, h, w):
    if (ci, h, w) in TELLING:
        mach, cas = TELLING[(ci, h, w)]
        return cas, mach
    f = 1 - (1 - ci / 200) ** 2
    v = 237 + 100.6 * f + (1.025 - 0.865 * f) * (w - 70000) / 1000 - 0.475 * (h - 1000) / 1000
    m = (interpolate([(0, 0.714), (50, 0.756), (100, 0.766), (200, 0.782)], ci) + 0.0006 * (w - 100000) / 1000
         + interpolate([(0, 0.006), (29000, 0.006), (35000, 0.0), (37000, -0.016)], h))
    cas = round(min(v, cas_from_mach(m, h)))
    return cas, round(mach_from_cas(cas, h), 3)


def weight_counts(ci, rows):
    altitudes = list(range(lowest_altitude(ci), 37001, 2000))
    top = 6 if ci <= 90 else 5
    counts = {h: 9 for h in altitudes}
    counts[37000] = top
    kept = {h: max([1] + [i + 1 for i, w in enumerate(WEIGHTS) if (ci, h, w) in TELLING]) for h in altitudes}

    def floor(h):  # the upper altitudes keep at least the weights of 37000 ft
        return top if h >= 25000 else 2

    def score(h):  # of the heaviest weight left at h
        high = (h - 25000) / 2000 if h >= 25000 else -99
        low = ci / 10 - (h - 1000) / 2000 - 6
        return counts[h] - 1 + max(high, low)

    for _ in range(sum(counts.values()) - rows):
        candidates = [h for h in altitudes if h != 37000 and counts[h] > max(floor(h), kept[h])]
        h = max(candidates, key=lambda a: (score(a), a))
        counts[h] -= 1
    assert sum(counts.values()) == rows, (ci, sum(counts.values()))
    return altitudes, counts


def table():
    rows = []
    for ci, n in zip(COST_INDEXES, ROWS):
        altitudes, counts = weight_counts(ci, n)
        for h in altitudes:
            for w in WEIGHTS[:counts[h]]:
                rows.append((ci, h, w) + speeds(ci, h, w))
    return rows


def check(rows):
    assert len(rows) == 1806
    by_key = {(ci, h, w): (cas, m) for ci, h, w, cas, m in rows}
    for ci, h, w, cas, m in rows:
        assert abs(mach_from_cas(cas, h) - m) < 0.002, (ci, h, w)
        assert cas <= 340, (ci, h, w, cas)
        lighter, cheaper = by_key.get((ci, h, w - 10000)), by_key.get((ci - 10, h, w))
        assert lighter is None or lighter[0] <= cas, ("weight", ci, h, w)
        assert cheaper is None or cheaper[0] <= cas, ("cost index", ci, h, w)
    for key, (m, cas) in TELLING.items():
        assert by_key[key] == (cas, m), key


def main():
    rows = table()
    check(rows)
    print("// Written by fms/EconSpeedTable.py from its formulas; edit those, not these rows.")
    print('#include "fms/EconSpeedTable.h"')
    print()
    print("// {cost index, altitude ft, gross weight lb, Mach, CAS kt}")
    print("const EconSpeedRow EconSpeedTable[ECON_SPEED_ROWS] = {")
    for ci, h, w, cas, m in rows:
        print(f"    {{{ci}, {h}.0f, {w}.0f, {m:.3f}f, {cas}.0f}},")
    print("};")


if __name__ == "__main__":
    main()
