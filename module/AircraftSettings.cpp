#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "module/Aircraft.h"
#include "platform/os/Ini.h"

int textToInt(const char* text) {
    errno = 0;
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

int Aircraft::readInt(const char* section, const char* key, int defaultValue) {
    char def[32];
    std::snprintf(def, sizeof def, "%d", defaultValue);
    char buffer[64];
    platform::os::getPrivateProfileString(section, key, def, buffer, sizeof buffer, preferencesPath);
    return textToInt(buffer);
}

double Aircraft::readDouble(const char* section, const char* key, double defaultValue) {
    // The default goes through text when the key is missing: in full, so
    // that a small default (a gain of -4e-7) is not lost to six decimals.
    char def[64];
    std::snprintf(def, sizeof def, "%.17g", defaultValue);
    char buffer[64];
    platform::os::getPrivateProfileString(section, key, def, buffer, sizeof buffer, preferencesPath);
    const double value = std::strtod(buffer, nullptr);
    // "nan", "inf" or a number beyond a double would reach every law that
    // uses the preference: it keeps its default.
    if (std::isfinite(value)) return value;
    logKeptDefault(section, key, buffer, defaultValue);
    return defaultValue;
}

float Aircraft::readFloat(const char* section, const char* key, float defaultValue) {
    const double value = readDouble(section, key, defaultValue);
    if (std::fabs(value) <= std::numeric_limits<float>::max()) return float(value);
    // Beyond a float's range it would be infinite as one.
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    logKeptDefault(section, key, text, defaultValue);
    return defaultValue;
}

void Aircraft::logKeptDefault(const char* section, const char* key, const char* text, double defaultValue) {
    char line[256];
    std::snprintf(line, sizeof line, "Preference [%s] %s=%s is not a usable number: kept the default %.17g", section,
                  key, text, defaultValue);
    log(line);
}

bool Aircraft::readBool(const char* section, const char* key, bool defaultValue) {
    return readInt(section, key, defaultValue ? 1 : 0) != 0;
}

std::string Aircraft::readString(const char* section, const char* key, const char* defaultValue) {
    char buffer[64];
    platform::os::getPrivateProfileString(section, key, defaultValue ? defaultValue : "", buffer, sizeof buffer,
                                          preferencesPath);
    return buffer;
}

void Aircraft::writeInt(const char* section, const char* key, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    platform::os::writePrivateProfileString(section, key, text, preferencesPath);
}
