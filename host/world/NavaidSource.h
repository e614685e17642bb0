#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/world/Earth.h"

namespace host {

// A radio station as the simulator's receivers see it.
struct Navaid {
    enum Kind { VOR, NDB, LOCALIZER, DME };
    Kind kind = VOR;
    std::string ident;
    // The radio's word: a NAV word ("Frequency BCD32") for a VOR, a localizer
    // or a DME, an ADF word ("Frequency ADF BCD32") for an NDB.
    std::uint32_t frequency = 0;
    GeoPoint position;      // the station; for a localizer its antenna
    double elevation = 0;   // ft
    double variation = 0;   // the station's magnetic variation, degrees, east positive
    bool hasDme = false;    // a DME on the same frequency, at dmePosition
    GeoPoint dmePosition;
    double dmeElevation = 0;
    double localizerCourse = 0;  // degrees true, the course flown inbound
    bool hasGlideslope = false;
    double glideslopeAngle = 3;  // degrees
    GeoPoint glideslopePosition;
    double glideslopeElevation = 0;  // ft, the runway's at the antenna
};

// Where the receivers find their stations.
class NavaidSource {
public:
    virtual ~NavaidSource() = default;
    // Appends every station on a frequency word within rangeNm of a point.
    virtual void stationsOn(std::uint32_t frequency, const GeoPoint& near, double rangeNm,
                            std::vector<Navaid>& out) const = 0;
    // Changes whenever the stations change, so that callers may keep what
    // they found.
    virtual std::uint64_t revision() const { return 0; }
};

// Stations a scenario or a test defines.
class InMemoryNavaids : public NavaidSource {
public:
    void add(const Navaid& navaid) {
        navaids_.push_back(navaid);
        ++revision_;
    }
    void clear() {
        navaids_.clear();
        ++revision_;
    }
    std::uint64_t revision() const override { return revision_; }
    const std::vector<Navaid>& all() const { return navaids_; }
    void stationsOn(std::uint32_t frequency, const GeoPoint& near, double rangeNm,
                    std::vector<Navaid>& out) const override;

private:
    std::vector<Navaid> navaids_;
    std::uint64_t revision_ = 0;
};

}  // namespace host
