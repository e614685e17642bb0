#include "displays/Finfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/MathUtil.h"
#include "core/Units.h"
#include "fms/LnavState.h"
#include "module/Aircraft.h"
#include "module/Fonts.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesInstruments.h"
#include "nav/FlightPlan.h"
#include "platform/os/Modules.h"
#include "systems/Electric.h"
#include "variant/Variant.h"

using namespace platform::gfx;

namespace {

std::u16string wide(const std::string& text) {
    std::u16string out;
    for (char c : text) out.push_back(char16_t(static_cast<unsigned char>(c)));
    return out;
}

// A value in printf's form; one that is not finite shows the dashes.
std::u16string number(const char* format, double value, const char16_t* dashes) {
    if (!std::isfinite(value)) return dashes;
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return wide(text);
}

// An altitude to the nearest step (scale its inverse), halves away from zero,
// with its sign.
std::u16string roundedAltitude(double value, double scale, double step) {
    if (!std::isfinite(value)) return u"-----";
    double rounded = std::floor(std::fabs(value) * scale + 0.5) * step;
    if (value < 0 && rounded != 0) rounded = -rounded;
    return number("%.0f", rounded, u"-----");
}

}  // namespace

Finfo::Finfo(Aircraft* a)
    : arialNarrow(u"Arial Narrow", getPrivateFonts()),
      font16(&arialNarrow, 16.0f, FontStyleBold, UnitPixel),
      font18(&arialNarrow, 18.0f, FontStyleBold, UnitPixel),
      font20(&arialNarrow, 20.0f, FontStyleBold, UnitPixel),
      font22(&arialNarrow, 22.0f, FontStyleBold, UnitPixel),
      aircraft(a) {
    rightAligned.SetAlignment(StringAlignmentFar);
}

void Finfo::update(Aircraft* a) {
    aircraft = a;
    updated = true;
}

void Finfo::updatePower(Aircraft* a) { unpowered = !isBusPowered(a, DC_BUS_1); }

void Finfo::addElectricalLoad(Aircraft* a, ElectricalLoads& loads) {
    if (isBusPowered(a, DC_BUS_1)) loads.bus[DC_BUS_1] += 1.0f;
}

void Finfo::draw(DeviceContext* context, int, int, bool inhibit) {
    const auto now = [this] { return aircraft ? aircraft->getTime() : 0; };
    if (pageDrawn && std::uint32_t(now()) - std::uint32_t(lastPageTime) < PAGE_MS) return;
    drawOrBlack(context, inhibit, [&](Graphics& g) {
        // The picture is read anew for each page; without it the page goes
        // over what the surface holds.
        const std::unique_ptr<Bitmap> background = Bitmap::FromResource(
            platform::os::moduleHandle(currentVariant().moduleFileName), BACKGROUND_RESOURCE);
        if (background && background->context()) g.DrawImage(background.get(), 0.0f, 0.0f);
        composePage(pageIndex, page);
        drawPage(g, page);
        pageIndex = (pageIndex + 1) % PAGES;
        lastPageTime = now();
        pageDrawn = true;
    });
}

void Finfo::drawPage(Graphics& g, const Page& p) {
    for (int i = 0; i < 4; ++i) {
        const Line& line = p.lines[i];
        const float y = LINE_Y[i];
        g.DrawString(line.label.data(), int(line.label.size()), &font18, PointF{LABEL_X + TEXT_MARGIN, y},
                     &textBrush);
        g.DrawString(line.value.data(), int(line.value.size()), &font18, PointF{VALUE_RIGHT - TEXT_MARGIN, y},
                     &rightAligned, &textBrush);
        if (!line.unit.empty())
            g.DrawString(line.unit.data(), int(line.unit.size()), &font18, PointF{VALUE_RIGHT + TEXT_MARGIN, y},
                         &textBrush);
    }
}

void Finfo::composePage(int index, Page& p) const {
    if (index == 0 || index == 1)
        airPage(index == 1, p);
    else
        routePage(index == 3, p);
}

void Finfo::airPage(bool metric, Page& p) const {
    const double altitude = baroAltitude(aircraft);
    p.lines[0] = {u"Altitude",
                  isAirDataInvalid(aircraft) ? u"-----"
                  : metric                   ? roundedAltitude(altitude / FEET_PER_METRE, 0.1, 10)
                                             : roundedAltitude(altitude, 0.01, 100),
                  metric ? u"m" : u"feet"};

    const double groundSpeed = gpsGroundSpeed(aircraft);
    p.lines[1] = {u"Ground Speed",
                  groundSpeed > 10 ? number("%1.0f", groundSpeed * (metric ? KMH_PER_KT : MPH_PER_KT), u"---") : u"---",
                  metric ? u"km/h" : u"mph"};

    const double oat = outsideAirTemperature(aircraft);
    p.lines[2] = {u"Outside Air Temp", number("%+1.0f", metric ? oat : oat * 1.8 + 32, u"---"),
                  metric ? u"\u00B0C" : u"\u00B0F"};

    // Along the heading: negative against the aircraft, a head wind. The
    // label says which; the value is its size.
    const IrsWind wind = irs1Wind(aircraft);
    const double component =
        std::cos(normalize180(double(wind.direction) - wind.trueHeading + 180) * RADIANS_PER_DEGREE) * wind.speed;
    const bool valid = wind.valid && std::isfinite(component);
    p.lines[3] = {valid && component > 0 ? u"Tail Wind" : u"Head Wind",
                  valid ? number("%1.0f", std::fabs(component) * (metric ? KMH_PER_KT : MPH_PER_KT), u"---") : u"---",
                  metric ? u"km/h" : u"mph"};
}

void Finfo::routePage(bool metric, Page& p) const {
    const FlightPlan* plan = fmsActivePlan(aircraft);
    const LnavState lnav = fmsLnav(aircraft);
    const double toUnit = metric ? KMH_PER_KT : MPH_PER_KT;  // the same ratios for miles and kilometres
    const char16_t* distanceUnit = metric ? u"km" : u"miles";
    const bool along = plan && lnav.computed;
    const double fromOrigin = along ? std::fmax(0.0, plan->flownDistance + lnav.legAlongTrack) : 0;
    const double toDestination =
        along ? std::fmax(0.0, plan->totalDistance - plan->flownDistance - lnav.legAlongTrack) : 0;
    p.lines[0] = {u"Dist from Orig", along ? number("%1.0f", fromOrigin * toUnit, u"----") : u"----", distanceUnit};
    p.lines[1] = {u"Dist from Dest", along ? number("%1.0f", toDestination * toUnit, u"----") : u"----",
                  distanceUnit};

    const bool ends = plan && plan->org.kind != WAYPOINT_NONE && plan->dest.kind != WAYPOINT_NONE;
    float celsius = 0;
    const bool temperature = ends && simTemperatureAt(aircraft, plan->dest.latitude, plan->dest.longitude,
                                                      plan->dest.elevation / 3.28, celsius);
    p.lines[2] = {u"Temp at Dest",
                  temperature ? number("%+1.0f", metric ? double(celsius) : celsius * 1.8 + 32, u"--") : u"--",
                  metric ? u"\u00B0C" : u"\u00B0F"};

    // The plan's times exist once the predictions have the ACTIVE performance
    // data to run on (its "needs predicting" mark is cleared every tick, so
    // says nothing of whether they ran).
    const bool predicted = ends && !plan->legs.empty() && fmsActivePerfDataComplete(aircraft);
    if (!metric) {
        double seconds = 0;
        const bool timed = predicted && remainingTime(seconds);
        p.lines[3] = {u"Remaining Time", timed ? wide(parser.formatHoursMinutes(seconds)) : u"--:--", u""};
    } else {
        // The destination's arrival, where the remaining time and the plan's
        // totals end: the last leg is the missed approach's end whenever the
        // plan holds an approach. A time not known yet (negative) is no time
        // of day.
        const int destination = predicted ? std::clamp(int(plan->destinationLegIndex), 0, plan->legCount() - 1) : 0;
        const double at = predicted ? plan->arrivalTime(destination) : -1;
        const bool arriving = predicted && fmsInFlight(aircraft) && at >= 0;
        p.lines[3] = {u"Arrival Time", arriving ? wide(parser.formatHoursMinutes(at)) : u"--:--", u"Z"};
    }
}

bool Finfo::remainingTime(double& seconds) const {
    const FlightPlan* plan = fmsActivePlan(aircraft);
    if (!plan || plan->legs.empty()) return false;
    const FlightPlanLeg& last = plan->legs.back();
    if (plan->legCount() > plan->activeLegIndex + 1) {
        // Less the time of the last leg's distance already flown, by its time
        // per mile; a last leg without a usable length takes nothing off.
        const LnavState lnav = fmsLnav(aircraft);
        const bool divisible = std::isfinite(last.distance) && last.distance > 0;
        seconds = plan->timeToGo - (divisible ? lnav.alongTrack * last.time / last.distance : 0.0);
    } else {
        seconds = fmsInFlight(aircraft) ? fmsLnav(aircraft).timeToGo : last.time;
    }
    return true;
}
