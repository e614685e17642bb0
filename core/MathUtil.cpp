#include "core/MathUtil.h"

#include <cmath>

namespace {

template <typename T>
T clampOrdered(T a, T b, T v) {
    T lo = a < b ? a : b;
    T hi = a < b ? b : a;
    T raised = lo < v ? v : lo;
    return raised < hi ? raised : hi;
}

// The heading difference works in single precision throughout, so that a
// rounding step can never land it on -180.
float normalize180f(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    angle = std::fmod(angle, 360.0f);
    if (angle > 180.0f) angle -= 360.0f;
    if (angle <= -180.0f) angle += 360.0f;
    return angle;
}

}  // namespace

double clampBetween(double a, double b, double v) { return clampOrdered(a, b, v); }
int clampInt(int a, int b, int v) { return clampOrdered(a, b, v); }
float clampFloat(float a, float b, float v) { return clampOrdered(a, b, v); }

float toFloatWithin(double value) {
    constexpr double FLOAT_LIMIT = 3.4028234663852886e38;  // the largest float
    return value == value ? float(clampOrdered(-FLOAT_LIMIT, FLOAT_LIMIT, value)) : 0.0f;
}

// fmod first: stepping by whole turns never ends on infinite input and takes
// long on huge input. fmod is exact, so ordinary angles come out as before.
double normalize360(double angle) {
    if (!std::isfinite(angle)) return 0.0;
    angle = std::fmod(angle, 360.0);
    if (angle < 0.0) angle += 360.0;
    return std::fmod(angle, 360.0);
}

double normalize180(double angle) {
    if (!std::isfinite(angle)) return 0.0;
    angle = std::fmod(angle, 360.0);
    if (angle > 180.0) angle -= 360.0;
    if (angle <= -180.0) angle += 360.0;
    return angle;
}

float headingDelta(float a, float b) { return normalize180f(normalize180f(b) - normalize180f(a)); }

void convergeValues(float& first, float& second, float x) {
    float value = x * first + (1.0f - x) * second;
    first = value;
    second = value;
}
