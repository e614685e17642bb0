/*
 * Answers the simulator GPS service's number and text queries from the scripted waypoint list,
 * always about the waypoint at index `selected`, which only setNumber changes.
 */
#include "host/GpsPlan.h"

#include <cmath>

namespace host {

namespace {

const GpsPlan::Waypoint* at(const std::vector<GpsPlan::Waypoint>& list, double index) {
    // The negated comparison also rejects NaN. A fractional index is truncated, so 1.7 picks
    // waypoint 1.
    if (!(index >= 0) || index >= double(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

}  // namespace

void GpsPlan::getNumber(std::uint32_t id, double* value) {
    if (!value) return;
    const Waypoint* w = at(waypoints, selected);
    switch (id) {
    case GPS_WAYPOINT_COUNT: *value = double(waypoints.size()); break;
    case GPS_SELECT_WAYPOINT: *value = selected; break;
    case GPS_WAYPOINT_LATITUDE: *value = w ? w->latitude : 0.0; break;
    case GPS_WAYPOINT_LONGITUDE: *value = w ? w->longitude : 0.0; break;
    default: *value = 0.0; break;
    }
}

void GpsPlan::setNumber(std::uint32_t id, double value) {
    if (id == GPS_SELECT_WAYPOINT) selected = value;
}

void GpsPlan::getText(std::uint32_t id, const char** out) {
    if (!out) return;
    const Waypoint* w = at(waypoints, selected);
    // Clearing first means an unknown id or a missing waypoint hands out an empty string. The
    // pointer then refers to `text` until it next changes.
    text.clear();
    if (w && id == GPS_WAYPOINT_IDENT) text = w->ident;
    else if (w && id == GPS_WAYPOINT_AIRWAY) text = w->via;
    *out = text.c_str();
}

}  // namespace host
