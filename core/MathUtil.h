#pragma once

// Clamps, angle normalisation and the signed heading difference shared by the
// systems, the guidance and the navigation geometry.

// The value limited to the range between a and b, given in either order. A NaN
// value gives the lower bound.
double clampBetween(double a, double b, double v);
int clampInt(int a, int b, int v);
float clampFloat(float a, float b, float v);
// The value as a float, held inside the float range (a damaged saved number
// must not overflow the conversion); NaN gives 0.
float toFloatWithin(double value);

// Angle in [0, 360). Infinite or NaN angles give 0.
double normalize360(double angle);
// Angle in (-180, 180]. Infinite or NaN angles give 0.
double normalize180(double angle);

// Signed turn from heading a to heading b in (-180, 180], positive to the
// right; opposite headings give 180.
float headingDelta(float a, float b);

// Sets both values to x * first + (1 - x) * second.
void convergeValues(float& first, float& second, float x);

// The value, or the fallback when the value is infinite or NaN (a damaged
// saved number).
inline float finiteOr(float value, float fallback) { return value - value == 0 ? value : fallback; }
inline double finiteOr(double value, double fallback) { return value - value == 0 ? value : fallback; }

// 0 at or below a, 1 at or above b, smooth between (a < b): the share of a
// law blended in across a threshold.
inline double smoothStep(double x, double a, double b) {
    const double t = clampBetween(0.0, 1.0, (x - a) / (b - a));
    return t * t * (3 - 2 * t);
}
