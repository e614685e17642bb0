#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Where an ILS's glideslope antenna stands past the runway threshold along
// its course: the touchdown zone.
constexpr double kGlideslopeBeyondThreshold = 1000;  // ft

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
    double latitude = 0.0;         // degrees north; a localizer's antenna, beyond the runway's far end
    double longitude = 0.0;        // degrees east
    double elevation = 0.0;        // feet
    double variation = 0.0;        // the station's variation, degrees east (magnetic = true - variation)
    double localizerCourse = 0.0;  // degrees true, localizers only
    double glideslopeAngle = 0.0;  // degrees; 0 without a glideslope
    bool dme = false;              // a DME answers on the same frequency (an ILS's from its glideslope antenna)
    // Where an ILS's glideslope antenna stands, abeam the touchdown zone; when
    // not placed, kDefaultGlideslopeBack feet before the localizer along its course.
    bool glideslopePlaced = false;
    double glideslopeLatitude = 0.0;
    double glideslopeLongitude = 0.0;
    double glideslopeElevation = 0.0;  // feet, the runway's there

    static constexpr double kDefaultGlideslopeBack = 9000;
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
    // Changes whenever the stations change, so that a receiver may keep what
    // it found near a place.
    virtual std::uint64_t revision() const { return 0; }
};

// The stations a scenario or a test defines, each on its frequency word.
class InMemoryNavaids : public NavaidSource {
public:
    void add(std::uint32_t word, const NavStation& station) {
        stations_.push_back({word, station});
        ++revision_;
    }
    void clear() {
        stations_.clear();
        ++revision_;
    }
    std::size_t size() const { return stations_.size(); }
    std::vector<NavStation> stationsOn(std::uint32_t word, bool adf, double latitude, double longitude,
                                       double rangeNm) const override;
    std::uint64_t revision() const override { return revision_; }

private:
    struct Entry {
        std::uint32_t word;
        NavStation station;
    };
    std::vector<Entry> stations_;
    std::uint64_t revision_ = 0;
};

}  // namespace host
