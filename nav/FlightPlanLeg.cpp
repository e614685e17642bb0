#include "nav/FlightPlanLeg.h"

#include <cmath>

#include "module/MathUtil.h"

#include "module/FlightFile.h"

FlightPlanLeg::FlightPlanLeg() {
    vnav.init();
    holding.init();
    pcdrTurn.init();
}

bool FlightPlanLeg::isRegularLeg() const {
    return !isDiscontinuity() && wpt.kind != WAYPOINT_NONE && !isManualTermination();
}

bool FlightPlanLeg::isFlyOver() const {
    return trmLeg.flyOver != 0 || trmLeg.legType == LEG_AF || isHold();
}

bool FlightPlanLeg::hasNamedFix() const {
    return !isDiscontinuity() && wpt.kind != WAYPOINT_NONE && (wpt.ident.empty() || wpt.ident[0] != '(');
}

bool FlightPlanLeg::hasAltitudeConstraint() const {
    return vnav.altitudeType != ALTITUDE_NONE && wpt.kind != WAYPOINT_NONE;
}

double FlightPlanLeg::magneticCourse() const { return normalize360(course - wpt.magneticVariation); }

void FlightPlanLeg::setDiscontinuity(bool flag) {
    discontinuity = flag;
    if (flag) {
        vnav.init();
        trmLeg.legType = LEG_DS;
    }
}

bool FlightPlanLeg::sameFixAs(FlightPlanLeg& other) const {
    bool same = matchesFix(other);
    // A hold that no longer follows its own fix is flown as a track to fix.
    if (!same && !isDiscontinuity() && !(wpt.kind == WAYPOINT_NONE && other.wpt.kind == WAYPOINT_NONE) &&
        !other.isDiscontinuity() && !isHold() && other.isHold() && !(wpt == other.wpt))
        other.trmLeg.legType = LEG_TF;
    return same;
}

bool FlightPlanLeg::matchesFix(const FlightPlanLeg& other) const {
    if (isDiscontinuity() && other.isDiscontinuity()) return true;
    if (wpt.kind == WAYPOINT_NONE && other.wpt.kind == WAYPOINT_NONE) return true;
    if (discontinuity) return false;
    if (trmLeg.legType == LEG_DS || other.isDiscontinuity()) return false;
    if (!isHold() && other.isHold()) return false;
    return wpt == other.wpt || samePosition(wpt, other.wpt);
}

FlightPlanLegBlock FlightPlanLeg::toBlock() const {
    FlightPlanLegBlock block;
    block.distance = distance;
    block.arrivalTime = arrivalTime;
    block.course = course;
    block.speed = speed;
    block.time = time;
    block.predictedValue = predictedValue;
    block.fuelBurned = fuelBurned;
    block.discontinuity = discontinuity;
    block.merged = merged;
    block.spareFlag = spareFlag;
    block.cruiseFlag = cruiseFlag;
    block.carriedValue = carriedValue;
    block.pathMode = pathMode;
    block.windDirection = windDirection;
    block.windSpeed = windSpeed;
    return block;
}

void FlightPlanLeg::fromBlock(const FlightPlanLegBlock& block) {
    distance = block.distance;
    arrivalTime = block.arrivalTime;
    course = block.course;
    speed = block.speed;
    time = block.time;
    predictedValue = block.predictedValue;
    fuelBurned = block.fuelBurned;
    discontinuity = block.discontinuity != 0;
    merged = block.merged != 0;
    spareFlag = block.spareFlag != 0;
    cruiseFlag = block.cruiseFlag != 0;
    carriedValue = block.carriedValue;
    pathMode = block.pathMode;
    windDirection = block.windDirection;
    windSpeed = block.windSpeed;
}

void FlightPlanLeg::save(FlightFileContext* context, const char* section, const std::string& prefix) const {
    FlightPlanLegBlock block = toBlock();
    writeFlightFileKey(context, section, (prefix + ".data").c_str(), FLIGHT_KEY_RAW, &block, sizeof block);
    VnavRecord vnavBlock = vnav;
    writeFlightFileKey(context, section, (prefix + ".vnav").c_str(), FLIGHT_KEY_RAW, &vnavBlock, sizeof vnavBlock);
    saveFlightFileString(context, section, (prefix + ".via").c_str(), viaText);
    wpt.save(context, section, prefix + ".wpt");
    src.save(context, section, prefix + ".src");
    HoldRecord holdBlock = holding;
    writeFlightFileKey(context, section, (prefix + ".holding").c_str(), FLIGHT_KEY_RAW, &holdBlock, sizeof holdBlock);
    ProcedureTurnRecord turnBlock = pcdrTurn;
    writeFlightFileKey(context, section, (prefix + ".pcdrTurn").c_str(), FLIGHT_KEY_RAW, &turnBlock, sizeof turnBlock);
    TerminalLegData terminalBlock = trmLeg;
    writeFlightFileKey(context, section, (prefix + ".trmLeg.data").c_str(), FLIGHT_KEY_RAW, &terminalBlock,
                       TERMINAL_LEG_BLOCK_SIZE);
    saveFlightFileString(context, section, (prefix + ".trmLeg.alt").c_str(), trmLeg.altitudeText);
    TfdRecord tfdBlock = tfd;
    writeFlightFileKey(context, section, (prefix + ".tfd").c_str(), FLIGHT_KEY_RAW, &tfdBlock, sizeof tfdBlock);
}

void FlightPlanLeg::load(FlightFileContext* context, const char* section, const std::string& prefix) {
    // Each raw block missing from the section keeps what stood there before.
    FlightPlanLegBlock block = toBlock();
    readFlightFileKey(context, section, (prefix + ".data").c_str(), FLIGHT_KEY_RAW, &block, sizeof block);
    fromBlock(block);
    readFlightFileKey(context, section, (prefix + ".vnav").c_str(), FLIGHT_KEY_RAW, &vnav, sizeof vnav);
    viaText = loadFlightFileString(context, section, (prefix + ".via").c_str());
    wpt.load(context, section, prefix + ".wpt");
    src.load(context, section, prefix + ".src");
    readFlightFileKey(context, section, (prefix + ".holding").c_str(), FLIGHT_KEY_RAW, &holding, sizeof holding);
    readFlightFileKey(context, section, (prefix + ".pcdrTurn").c_str(), FLIGHT_KEY_RAW, &pcdrTurn, sizeof pcdrTurn);
    TerminalLegData& terminalBlock = trmLeg;
    readFlightFileKey(context, section, (prefix + ".trmLeg.data").c_str(), FLIGHT_KEY_RAW, &terminalBlock,
                      TERMINAL_LEG_BLOCK_SIZE);
    trmLeg.altitudeText = loadFlightFileString(context, section, (prefix + ".trmLeg.alt").c_str());
    readFlightFileKey(context, section, (prefix + ".tfd").c_str(), FLIGHT_KEY_RAW, &tfd, sizeof tfd);
}
