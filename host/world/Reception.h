#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/world/Earth.h"
#include "host/world/NavaidSource.h"
#include "host/world/RadioStack.h"

namespace host {

// What one side's NAV and ADF receivers report (variables 485-512, the ident).
struct NavReceiver {
    int signal = 0;                 // 491, 0 without a station
    bool navValid = false;          // 495: a VOR or a localizer
    bool localizerValid = false;    // 496
    bool dmeValid = false;          // 497
    bool hasGlideslope = false;     // 498
    int flags = 0;                  // 499: BACK_COURSE beyond the localizer antenna
    double variation = 0;           // 500: the station's, west positive
    double radial = 0;              // 501: from the station; magnetic (VOR) or true (localizer)
    double localizerCourse = 0;     // 503, degrees true
    double glideslopeAngle = 0;     // degrees (504 holds it × 2^17)
    double deviation = 0;           // 506: ±127, positive when the course lies right
    double glideslopeDeviation = 0; // 507: ±127, negative below the path
    int toFrom = 0;                 // 508: 0 none, TO, FROM
    bool glideslopeValid = false;   // 509
    double dmeDistance = 0;         // 511, nm, slant
    double dmeSpeed = 0;            // 512, kt, positive closing
    std::string ident;              // tokens 47 and 56
    int adfSignal = 0;              // 485
    double adfBearing = 0;          // 486, relative to the heading, [0, 360)

    enum : int { TO = 1, FROM = 2, BACK_COURSE = 4 };
};

// Where the aircraft is for the receivers.
struct ReceiverPosition {
    GeoPoint position;
    double altitude = 0;     // ft
    double heading = 0;      // degrees true
    double track = 0;        // degrees true
    double groundSpeed = 0;  // kt
};

// Each side's receivers, every frame: the nearest station on the tuned word
// within its range, from the stations a scenario defined and the database's;
// a localizer whose front course covers the aircraft comes before nearer ones.
class Reception {
public:
    static constexpr double kVorRange = 130;
    static constexpr double kDmeRange = 130;
    static constexpr double kLocalizerRange = 25;
    static constexpr double kGlideslopeRange = 10;
    static constexpr double kNdbRange = 75;
    static constexpr double kVorFullScale = 10;        // degrees for 127
    static constexpr double kLocalizerFullScale = 2.5;
    static constexpr double kGlideslopeDot = 0.7;      // degrees for 120

    const NavaidSource* scenario = nullptr;
    const NavaidSource* database = nullptr;
    std::set<std::uint32_t> silenced;  // frequencies whose stations are off the air
    bool failed = false;               // the simulator's radios failed
    NavReceiver side[2];

    void update(const ReceiverPosition& aircraft, const RadioStack& radios);

private:
    // The stations on one tuned word around where they were last looked up;
    // looked up again when the word, the stations or the neighbourhood change.
    struct Candidates {
        std::uint32_t word = 0;
        const NavaidSource* sources[2] = {};
        std::uint64_t revisions[2] = {};
        GeoPoint around;
        bool valid = false;
        std::vector<NavStation> stations;
    };
    static constexpr double kLookupMargin = 10;  // nm

    const NavStation* nearest(std::uint32_t word, bool adf, const ReceiverPosition& aircraft, Candidates& cache);
    bool stale(const Candidates& cache, std::uint32_t word, const ReceiverPosition& aircraft) const;
    static void receiveNav(const NavStation& station, const ReceiverPosition& aircraft, const RadioSide& radio,
                           NavReceiver& out);

    Candidates nav_[2];
    Candidates adf_[2];
};

}  // namespace host
