/*
 * Answers a lookup by scanning every stored entry. It keeps entries on the word, of the asked
 * receiver kind (NDB for ADF) and within range, and returns copies of them nearest first.
 */
#include "host/world/NavaidSource.h"

#include <algorithm>

#include "host/world/Earth.h"

namespace host {

std::vector<NavStation> InMemoryNavaids::stationsOn(std::uint32_t word, bool adf, double latitude, double longitude,
                                                    double rangeNm) const {
    const GeoPoint at{latitude, longitude};
    std::vector<std::pair<double, const NavStation*>> found;
    for (const Entry& e : stations_) {
        if (e.word != word || (e.station.kind == StationKind::Ndb) != adf) continue;
        const double d = distanceNm(at, {e.station.latitude, e.station.longitude});
        if (d <= rangeNm) found.emplace_back(d, &e.station);
    }
    // The sort is stable, so stations at equal distance keep the order they were added in.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<NavStation> stations;
    for (const auto& f : found) stations.push_back(*f.second);
    return stations;
}

}  // namespace host
