/*
 * Registers the radar command and an expect source that reads back the last control request the
 * gauge took. The command picks its action from its first word and its argument count. It can
 * switch the gauge on or off, set its sweep rate or beam, or give it a drawn weather picture or
 * one loaded from a file. Any other form throws the usage text.
 */
#include "host/RadarCommands.h"

#include <stdexcept>
#include <string>

#include "host/Arguments.h"
#include "host/Scenario.h"
#include "host/Simulator.h"
#include "host/WeatherPicture.h"

namespace host {

namespace {

using Args = Scenario::Args;

constexpr const char* RADAR_USAGE =
    "radar on|off | radar sweep DEG_PER_S | radar beam DEG | radar picture FILE | radar weather";
// At this bound the beam covers its 180-degree sweep twenty times a second.
constexpr double MAX_SWEEP = 3600;  // degrees per second

}  // namespace

void addRadarCommands(Scenario& scenario) {
    scenario.addCommand("radar", [&scenario](Simulator& s, const Args& a) {
        needArgs(a, 1, 2, RADAR_USAGE);
        RadarGauge& radar = s.radar();
        const std::string& what = a[0];
        if (a.size() == 1 && (what == "on" || what == "off")) {
            radar.setOn(what == "on");
        } else if (a.size() == 2 && what == "sweep") {
            radar.setSweepRate(parseRealWithin(a[1], 0, MAX_SWEEP, "radar sweep"));
        } else if (a.size() == 2 && what == "beam") {
            // The beam is bounded to 0..179 degrees, below SWEEP_END, where setBeam would wrap to
            // 0.
            radar.setBeam(parseRealWithin(a[1], 0, RadarGauge::SWEEP_END - 1, "radar beam"));
        } else if (a.size() == 1 && what == "weather") {
            radar.setPicture(WeatherPicture::draw());
        } else if (a.size() == 2 && what == "picture") {
            std::string error;
            if (!radar.loadPicture(scenario.filePath(a[1]), error)) throw std::invalid_argument(error);
        } else {
            throw std::invalid_argument(std::string("usage: ") + RADAR_USAGE);
        }
    });
    scenario.addExpectSource("radar", "radar range|tilt|mode", [&scenario](Simulator& s, const Args& a) {
        const platform::sim::RadarControl& r = s.radar().request();
        // With no argument the name is empty, so it falls through to the error below.
        const std::string what = a.empty() ? "" : a[0];
        double value = 0;
        if (what == "range")
            value = r.rangeIndex;
        else if (what == "tilt")
            value = r.tilt;
        else if (what == "mode")
            value = r.mode;
        else
            throw std::invalid_argument(scenario.reading() + " radar knows range, tilt and mode, not '" + what + "'");
        return Scenario::Probe{value, "radar " + what, 1};
    });
}

}  // namespace host
