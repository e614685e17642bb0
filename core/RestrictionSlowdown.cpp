#include "core/RestrictionSlowdown.h"

#include <algorithm>
#include <cmath>

#include "core/Units.h"

namespace {

constexpr double UPPER_RATE_FPM = -1000.0;
constexpr double LOWER_RATE_FPM = -500.0;
constexpr double UPPER_BAND_FT = 1000.0;  // above the restriction, flown at the upper rate above it
constexpr double FEET_PER_SECOND_PER_KT = FEET_PER_NM / SECONDS_PER_HOUR;
constexpr double GRAVITY_FT_S2 = 32.174;

}  // namespace

double slowdownRate(double altitude, double restriction) {
    if (altitude > restriction + UPPER_BAND_FT) return UPPER_RATE_FPM;
    if (altitude > restriction) return LOWER_RATE_FPM;
    return 0.0;
}

double slowdownDrop(double distance, double top, double restriction, double groundSpeed) {
    if (!(distance > 0) || !(groundSpeed > 0) || !(top > restriction)) return 0.0;
    const double minutesPerNm = SECONDS_PER_MINUTE / groundSpeed;
    const double band = restriction + UPPER_BAND_FT;
    double h = top, left = distance;
    // The upper rate down to the band's foot, then the lower rate to the restriction.
    const auto fly = [&](double floor, double rate) {
        if (h <= floor || left <= 0) return;
        const double perNm = -rate * minutesPerNm;
        const double flown = std::min(left, (h - floor) / perNm);
        h -= flown * perNm;
        left -= flown;
    };
    fly(band, UPPER_RATE_FPM);
    fly(restriction, LOWER_RATE_FPM);
    return top - h;
}

double slowdownLength(double levelDistance, double kineticHeight, double top, double restriction,
                      double groundSpeed) {
    if (!(levelDistance > 0)) return 0.0;
    if (!(kineticHeight > 0)) return levelDistance;
    // L = D (1 + drop(L) / K): the drag that takes the speed's energy height
    // over D level takes it and the height lost over L.
    const auto excess = [&](double length) {
        return levelDistance * (1 + slowdownDrop(length, top, restriction, groundSpeed) / kineticHeight) - length;
    };
    double low = levelDistance;
    double high = levelDistance * (1 + std::max(top - restriction, 0.0) / kineticHeight);
    for (int i = 0; i < 40 && high - low > 1e-4; ++i) {
        const double mid = 0.5 * (low + high);
        (excess(mid) > 0 ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

double kineticHeight(double fasterTas, double slowerTas) {
    const double v1 = fasterTas * FEET_PER_SECOND_PER_KT, v2 = slowerTas * FEET_PER_SECOND_PER_KT;
    return std::max(v1 * v1 - v2 * v2, 0.0) / (2 * GRAVITY_FT_S2);
}
