#pragma once

#include <memory>
#include <string>

#include "host/world/NavaidSource.h"
#include "host/world/Runways.h"

namespace platform::db {
class Connection;
}

namespace host {

// The stations of the navigation database in the simulator folder: its
// Navaids and ILSes, whose Freq columns hold the radios' own words (a DME or
// TACAN without one answers on the VHF frequency paired with its channel).
// A station without a slaved variation has variation 0; every ILS has a
// 3-degree glideslope.
class DbNavaidSource : public NavaidSource {
public:
    // databasePath: a Windows-style path in the simulator folder.
    explicit DbNavaidSource(const std::string& databasePath = "C:\\Kovrant\\Nd\\nd.mdb");
    ~DbNavaidSource() override;

    // False, with error() saying why, when the database could not be opened;
    // such a source has no stations.
    bool isOpen() const;
    const std::string& error() const { return error_; }

    std::vector<NavStation> stationsOn(std::uint32_t word, bool adf, double latitude, double longitude,
                                       double rangeNm) const override;

    // Every runway of the database (a runway without a position is left out;
    // a damaged row ends the reading with those read so far).
    std::vector<Runway> runways() const;

    // Whether the database holds an item of that ident (ignoring case, as its
    // queries compare): an airport (ICAO), a fix, a navaid or an ILS. False
    // when it cannot tell (not open, or a damaged table).
    enum class Item { Airport, Fix, Navaid, Ils };
    bool holds(Item item, const std::string& ident) const;

private:
    std::shared_ptr<platform::db::Connection> connection_;
    std::string error_;
};

// The TACAN channel ("084Y") paired with a NAV word, or "" when none is.
std::string tacanChannelForNavWord(std::uint32_t word);

}  // namespace host
