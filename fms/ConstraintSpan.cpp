/*
 * Sums three values over legs first..last and caches them: the leg distances, the distance on legs
 * where the path is above its target altitude, and that target altitude. ConstraintSpans::of walks
 * the legs again only when the plan object, its legs revision or the index range differs from the
 * last call. A build flag also walks them on every call and reports any difference from the cached
 * span.
 */
#include "fms/ConstraintSpan.h"

#include "nav/FlightPlan.h"

namespace {

// An at-or-below constraint the predictions meet with more than 200 ft to spare.
bool metWithRoomToSpare(const VnavRecord& v) {
    return v.altitudeType == ALTITUDE_AT_OR_BELOW && v.predictedAltitude > 0 &&
           double(v.altitude) > double(v.predictedAltitude) + 200.0;
}

}  // namespace

ConstraintSpan ConstraintSpans::of(const FlightPlan& plan, int first, int last) {
    if (plan_ != &plan || revision_ != plan.legsRevision() || first_ != first || last_ != last) {
        plan_ = &plan;
        revision_ = plan.legsRevision();
        first_ = first;
        last_ = last;
        span_ = walk(plan, first, last);
    }
#ifdef LOGIC_CHECK_PLAN_CACHES
    const ConstraintSpan walked = walk(plan, first, last);
    if (walked.distance != span_.distance || walked.pathLength != span_.pathLength ||
        walked.altitude != span_.altitude)
        legsChangedUnannounced("constraint span", span_.distance, walked.distance);
#endif
    return span_;
}

ConstraintSpan ConstraintSpans::walk(const FlightPlan& plan, int first, int last) {
    ConstraintSpan span;
    span.altitude = plan.legs[last].vnav.altitude;
    for (int j = first; j <= last; ++j) {
        const FlightPlanLeg& lj = plan.legs[j];
        span.distance += lj.distance;
        // A leg adds to pathLength when it is the first leg, or when its own or the preceding
        // leg's constraint altitude is above the target found so far.
        if (j == 0 || plan.legs[j - 1].vnav.altitude > span.altitude || lj.vnav.altitude > span.altitude)
            span.pathLength += lj.distance;
        if (lj.vnav.altitudeValid &&
            !(lj.vnav.predictedPhase != ALTITUDE_PHASE_CLIMB && metWithRoomToSpare(lj.vnav)))
            span.altitude = lj.vnav.altitude;
    }
    return span;
}
