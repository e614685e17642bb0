#pragma once

// The vertical path between two altitudes (ft) over a distance (NM) at an
// angle (degrees), in single precision; 1 NM is 6079.3965 ft.

// The angle of the path from altitude1 to altitude2 over the distance; 0
// over no distance.
float flightPathAngle(float altitude1, float altitude2, float distance);
// The altitude reached from altitude over the distance climbing at the angle.
float altitudeChangeAtAngle(float altitude, float distance, float angle);
// The distance in which the angle covers the change between the altitudes.
float distanceForAltitudeChange(float altitude1, float altitude2, float angle);
