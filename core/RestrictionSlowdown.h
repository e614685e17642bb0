#pragma once

// The slowdown to the descent's speed restriction as the autopilot flies it:
// at idle from the zone's top, 1000 fpm down to 1000 ft above the
// restriction, 500 fpm down to it and level below it, until the speed is
// down. The predictions lay it, VERT DEV reads it and the autopilot flies it
// from this one profile: laid level at the restriction by the predictions
// and flown from the zone's top by the autopilot, the two lay thousands of
// feet apart after the path was laid again in the descent.

// Feet above the restriction's altitude where its zone begins.
inline constexpr double RESTRICTION_ZONE_FT = 2000.0;

// The vertical speed the slowdown flies at this altitude, fpm.
double slowdownRate(double altitude, double restriction);

// The altitude lost over this distance (NM) of the slowdown begun at `top`,
// flown at this ground speed (kt).
double slowdownDrop(double distance, double top, double restriction, double groundSpeed);

// The slowdown's length, NM: what takes `levelDistance` level takes longer
// while the descent gives back its height as speed (`kineticHeight`, ft, the
// energy height of the speed to lose); the same drag over the longer way
// takes both away.
double slowdownLength(double levelDistance, double kineticHeight, double top, double restriction,
                      double groundSpeed);

// The energy height (ft) between two true airspeeds (kt).
double kineticHeight(double fasterTas, double slowerTas);
