#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class StationKind {
    Vor,        // VOR, with a DME when dme is set (VORDME, VORTAC)
    Dme,        // DME or TACAN alone
    Ndb,        // with a DME when dme is set (NDBDME)
    Localizer,  // an ILS: localizer and glideslope
};

// A radio station as the simulator's receivers see it.
struct NavStation {
    StationKind kind = StationKind::Vor;
    std::string ident;
    double latitude = 0.0;         // degrees north
    double longitude = 0.0;        // degrees east
    double elevation = 0.0;        // feet
    double variation = 0.0;        // the station's variation, degrees east (magnetic = true - variation)
    double localizerCourse = 0.0;  // degrees true, localizers only
    double glideslopeAngle = 0.0;  // degrees; 0 without a glideslope
    bool dme = false;              // a DME answers on the same frequency
};

// Where the simulator's radios find their stations.
class NavaidSource {
public:
    virtual ~NavaidSource() = default;
    // The stations on a frequency within rangeNm of a point, nearest first.
    // word is the receiver's frequency word: an ADF word (NDBs) when adf is
    // set, else a NAV word (VORs, DMEs, localizers).
    virtual std::vector<NavStation> stationsOn(std::uint32_t word, bool adf, double latitude, double longitude,
                                               double rangeNm) const = 0;
};

}  // namespace host
