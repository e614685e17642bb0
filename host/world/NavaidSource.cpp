#include "host/world/NavaidSource.h"

namespace host {

void InMemoryNavaids::stationsOn(std::uint32_t frequency, const GeoPoint& near, double rangeNm,
                                 std::vector<Navaid>& out) const {
    for (const Navaid& n : navaids_)
        if (n.frequency == frequency && distanceNm(near, n.position) <= rangeNm) out.push_back(n);
}

}  // namespace host
