/*
 * Implements the radar gauge: switching it on offers its three records as named variables, and
 * switching it off withdraws them. Each frame moves the beam by rate times elapsed time and takes
 * any request a client has flagged.
 */
#include "host/RadarGauge.h"

#include <cmath>

#include "host/Variables.h"

namespace host {

using namespace platform::sim;

// Status carries a pointer to the whole-degree beam, so clients read the angle setBeam last wrote.
RadarGauge::RadarGauge(Variables& variables) : variables_(variables) { status_.beamAngle = &beamAngle_; }

RadarGauge::~RadarGauge() { setOn(false); }

void RadarGauge::setOn(bool on) {
    on_ = on;
    if (on) {
        variables_.offerNamed(&control_, RADAR_CONTROL_NAME);
        variables_.offerNamed(&exported_, RADAR_IMAGE_NAME);
        variables_.offerNamed(&status_, RADAR_STATUS_NAME);
    } else {
        for (const char* name : {RADAR_CONTROL_NAME, RADAR_IMAGE_NAME, RADAR_STATUS_NAME})
            variables_.withdrawNamed(name);
    }
}

void RadarGauge::setBeam(double degrees) {
    // The fractional angle is kept so that small steps add up; fmod keeps the sign, so -30 becomes
    // 150.
    beamExact_ = std::fmod(degrees, SWEEP_END);
    if (beamExact_ < 0) beamExact_ += SWEEP_END;
    beamAngle_ = std::int32_t(beamExact_);
}

bool RadarGauge::loadPicture(const std::string& path, std::string& error) {
    auto picture = platform::gfx::Bitmap::FromFile(path);
    if (!picture || picture->GetWidth() == 0 || picture->GetHeight() == 0) {
        error = "'" + path + "' is no PNG picture";
        return false;
    }
    setPicture(std::move(picture));
    return true;
}

void RadarGauge::setPicture(std::unique_ptr<platform::gfx::Bitmap> picture) {
    picture_ = std::move(picture);
    exported_ = picture_.get();
}

void RadarGauge::frame(double seconds) {
    if (!on_) return;
    setBeam(beamExact_ + sweepRate_ * seconds);
    if (control_.requestFlag != 0) {
        taken_ = control_;
        ++requests_;
        control_.requestFlag = 0;
    }
}

}  // namespace host
