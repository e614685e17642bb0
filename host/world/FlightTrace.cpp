#include "host/world/FlightTrace.h"

#include <cstdio>

#include "host/world/World.h"

namespace host {

const char* FlightTrace::header() {
    return "time,latitude,longitude,altitude,height,ias,tas,mach,vs,heading,track,pitch,bank,alpha,n1_1,n1_2,"
           "flaps,gear,on_ground";
}

bool FlightTrace::open(const std::string& path, std::string& error) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "cannot write the trace file '" + path + "'";
        return false;
    }
    out_ << header() << "\n";
    return true;
}

void FlightTrace::row(double time, const World& w) {
    if (!out_.is_open()) return;
    const FlightState& s = w.flight.state;
    char line[512];
    std::snprintf(line, sizeof line,
                  "%.3f,%.6f,%.6f,%.1f,%.1f,%.2f,%.2f,%.4f,%.0f,%.2f,%.2f,%.3f,%.3f,%.3f,%.2f,%.2f,%.1f,%.2f,%d\n",
                  time, s.position.latitude, s.position.longitude, s.altitude, w.wheelHeight(), w.indicatedAirspeed(),
                  s.trueAirspeed, w.mach(), s.verticalSpeed, s.heading, s.track, s.pitch, s.bank,
                  s.alpha, w.engines.engine[0].n1, w.engines.engine[1].n1, w.controls.state.flapAngle,
                  w.controls.gearExtension(), s.onGround ? 1 : 0);
    out_ << line;
}

void FlightTrace::close() {
    if (out_.is_open()) out_.close();
}

}  // namespace host
