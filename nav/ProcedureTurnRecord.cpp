/*
 * Lays out a procedure turn from its fix. The path runs outbound along the course, then takes two
 * one-minute runs from the outbound end: one offset from the course, one along it. A circle joins
 * them, centred where the two radials meet, or at the midpoint of their ends when the radials
 * never meet.
 */
#include "nav/ProcedureTurnRecord.h"

#include <cmath>

#include "core/MathUtil.h"
#include "nav/GcNav.h"

void ProcedureTurnRecord::computeGeometry(double latitude, double longitude) {
    pointLatitude[0] = latitude;
    pointLongitude[0] = longitude;
    GcNav p0(latitude, longitude);
    p0.project(course, outboundDistance, pointLatitude[1], pointLongitude[1]);
    // Knots over 60 gives NM in one minute: 210 kt gives 3.5 NM.
    oneMinuteLength = speed / 60.0;
    GcNav p1(pointLatitude[1], pointLongitude[1]);
    bool left = turnLeft != 0;
    // turnLeft adds the offset angle to the course, otherwise subtracts it: course 90 and offset
    // 45 give 135 or 45.
    p1.project(normalize360(course + (left ? offsetAngle : -offsetAngle)), oneMinuteLength, pointLatitude[2],
               pointLongitude[2]);
    p1.project(course, oneMinuteLength, pointLatitude[3], pointLongitude[3]);

    double offsetCourse = p1.courseTo(pointLatitude[2], pointLongitude[2]);
    double alongCourse = p0.courseTo(pointLatitude[3], pointLongitude[3]);
    double lat, lon;
    // Radials at right angles to both runs, towards the turn side; where they meet is the centre,
    // and the radius is its distance to point 3.
    if (gcIntersection(pointLatitude[2], pointLongitude[2], offsetCourse + (left ? -90.0 : 90.0), pointLatitude[3],
                       pointLongitude[3], alongCourse + (left ? 90.0 : -90.0), lat, lon)) {
        centreLatitude = lat;
        centreLongitude = lon;
        radius = gcDistance(lat, lon, pointLatitude[3], pointLongitude[3]);
    } else {
        // Radials that never meet: the turn is taken as a half circle between
        // the end of the offset leg and the end of the turn.
        double d = gcDistance(pointLatitude[2], pointLongitude[2], pointLatitude[3], pointLongitude[3]);
        gcIntermediatePoint(pointLatitude[2], pointLongitude[2], pointLatitude[3], pointLongitude[3], 0.5,
                            centreLatitude, centreLongitude);
        radius = d / 2;
    }
    // The constant converts degrees to radians. Offset 45, radius 1, outbound 5 and one minute 3.5
    // give about 9.21 NM.
    extent = std::cos(offsetAngle * 0.017453292519943295) * radius + outboundDistance + oneMinuteLength;
}
