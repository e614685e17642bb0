// The economy speeds: a look-up in the economy table by cost index, altitude
// and gross weight, blended between the two groups of cost indexes around
// the one asked for.
#include <array>
#include <cstddef>
#include <iterator>

#include "core/MathUtil.h"
#include "fms/EconSpeedTable.h"
#include "fms/FmsPerf.h"

namespace {

// Row altitudes are compared as whole feet.
int rowAltitude(int row) { return int(EconSpeedTable[row].altitude); }

// The speeds at a weight among the weights of one altitude, from its first
// row on: between the heaviest weight below and the next row, not beyond
// the altitude's heaviest.
void speedsAtWeight(int first, int rows, float weight, float& cas, float& mach) {
    float w = EconSpeedTable[first].weight;
    int j = first;
    for (int i = first; i < rows; ++i) {
        const float wi = EconSpeedTable[i].weight;
        if (w < wi && wi < weight) {
            w = wi;
            j = i;
        } else if (wi > weight || rowAltitude(i) != rowAltitude(first)) {
            break;
        }
    }
    int k = j;
    float p = 0.0f;
    if (j < rows - 1 && EconSpeedTable[j + 1].weight >= weight) {
        k = j + 1;
        p = (weight - EconSpeedTable[j].weight) / (EconSpeedTable[k].weight - EconSpeedTable[j].weight);
    }
    cas = EconSpeedTable[j].cas + (EconSpeedTable[k].cas - EconSpeedTable[j].cas) * p;
    mach = EconSpeedTable[j].mach + (EconSpeedTable[k].mach - EconSpeedTable[j].mach) * p;
}

}  // namespace

void FmsPerf::econSpeedsForIndex(int costIndexKey, float altitude, float weight, float& cas, float& mach) const {
    cas = 0.0f;
    mach = 0.0f;
    const auto group = econIndex.find(costIndexKey);
    if (group == econIndex.end()) return;
    const int b = group->second;
    // Every group climbs to the top altitude, so the altitude scans end in it.
    const auto next = std::next(group);
    const int end = next == econIndex.end() ? econRowCount : next->second;

    // The highest table altitude strictly below the altitude (or the lowest).
    int lo = rowAltitude(b);
    int f = b;
    for (int i = b; i < end; ++i) {
        if (lo < rowAltitude(i) && rowAltitude(i) < altitude) {
            lo = rowAltitude(i);
            f = i;
        } else if (rowAltitude(i) > altitude) {
            break;
        }
    }
    // The lowest table altitude at or above it (or the lowest).
    int h = b;
    for (int i = b; i < end; ++i) {
        if (rowAltitude(i) >= altitude) {
            h = i;
            break;
        }
    }
    const int hi = rowAltitude(h);

    float casLo, machLo, casHi, machHi;
    speedsAtWeight(f, econRowCount, weight, casLo, machLo);
    speedsAtWeight(h, econRowCount, weight, casHi, machHi);
    const float q = hi == lo ? 0.0f : (altitude - float(lo)) / float(hi - lo);
    cas = casLo + (casHi - casLo) * q;
    mach = machLo + (machHi - machLo) * q;
}

void FmsPerf::econSpeeds(int costIndex, float altitude, float weight, float& cas, float& mach) const {
    // Within a prediction run the schedules ask for the same few speeds at
    // every step: the last answers are kept. Every model reads the one
    // table, so the answers hold for any of them.
    struct Answer {
        bool held = false;
        int costIndex = 0;
        float altitude = 0.0f, weight = 0.0f, cas = 0.0f, mach = 0.0f;
    };
    constexpr int ANSWERS_KEPT = 8;
    thread_local std::array<Answer, ANSWERS_KEPT> answers{};
    thread_local int nextAnswer = 0;
    for (const Answer& a : answers) {
        if (a.held && a.costIndex == costIndex && a.altitude == altitude && a.weight == weight) {
            cas = a.cas;
            mach = a.mach;
            return;
        }
    }
    const int asked = costIndex;
    const float askedAltitude = altitude, askedWeight = weight;
    costIndex = clampInt(0, 200, costIndex);
    altitude = clampFloat(1000.0f, 37000.0f, altitude);
    weight = clampFloat(70000.0f, 150000.0f, weight);
    int d = costIndex / 10 * 10;
    if (d == 200) d = 190;
    float cas1, mach1, cas2, mach2;
    econSpeedsForIndex(d, altitude, weight, cas1, mach1);
    econSpeedsForIndex(d + 10, altitude, weight, cas2, mach2);
    const float t = float(costIndex - d) / 10.0f;
    cas = cas1 + (cas2 - cas1) * t;
    mach = mach1 + (mach2 - mach1) * t;
    answers[std::size_t(nextAnswer)] = {true, asked, askedAltitude, askedWeight, cas, mach};
    nextAnswer = (nextAnswer + 1) % ANSWERS_KEPT;
}
