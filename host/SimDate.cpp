/*
 * Converts between civil dates and a day count, and keeps the zulu clock as a day number plus a
 * time of day fixed at a moment of simulated time. The date at any later time is worked out from
 * the time since that moment, so the clock advances with simulated time without being stepped. The
 * setters check the month, the day for that month and the time of day before they change anything.
 * calculate answers the four zulu expressions from the date at the time it is given.
 */
#include "host/SimDate.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace host {

namespace {

// Days since 1 January 1970 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counting the year from March puts the leap day at the end of the year, so month lengths
    // before it do not depend on leap years. Worked example for 1 January 1970: y becomes 1969,
    // era 4, yoe 369, doy 306, doe 135080. Then 4·146097 + 135080 − 719468 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// This is the inverse of daysFromCivil. Day 0 gives 1970-01-01 again. The floor division on era
// keeps negative day numbers, before 1970, in the right 400-year era.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// month must be 1 to 12. setDate checks this before it indexes the table.
int daysInMonth(int month, int year) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

}  // namespace

SimDate::SimDate() : dayNumber_(daysFromCivil(2024, 3, 1)), secondOfDay_(12 * 3600.0) {}

void SimDate::setDate(int day, int month, int year, double now) {
    if (month < 1 || month > 12) throw std::invalid_argument("a month is 1 to 12");
    if (day < 1 || day > daysInMonth(month, year))
        throw std::invalid_argument(std::to_string(month) + "/" + std::to_string(year) + " has no day " +
                                    std::to_string(day));
    int d, m, y;
    double second;
    // The current time of day is read before dayNumber_ changes, so setting the date keeps the
    // clock's time of day.
    at(now, d, m, y, second);
    dayNumber_ = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    secondOfDay_ = second;
    setAt_ = now;
}

void SimDate::setDateTime(int day, int month, int year, double secondOfDay, double now) {
    // Written as a negation so that NaN fails the check too. The time is checked before setDate,
    // so a bad time leaves the date untouched.
    if (!(secondOfDay >= 0 && secondOfDay < 86400)) throw std::invalid_argument("a time of day is 00:00 to 23:59:59");
    setDate(day, month, year, now);
    secondOfDay_ = secondOfDay;
}

void SimDate::at(double now, int& day, int& month, int& year, double& secondOfDay) const {
    // A now before setAt_ gives a negative seconds value. floor then steps back whole days, so
    // secondOfDay stays within 0 to 86400. For example, 43200 + 50400 = 93600 s gives one day and
    // 7200 s.
    const double seconds = secondOfDay_ + (now - setAt_);
    const double days = std::floor(seconds / 86400.0);
    secondOfDay = seconds - days * 86400.0;
    civilFromDays(dayNumber_ + static_cast<std::int64_t>(days), year, month, day);
}

bool SimDate::calculate(const char* code, double now, double* real, std::int32_t* integer) const {
    if (!code) return false;
    int day, month, year;
    double second;
    at(now, day, month, year, second);
    double value;
    if (std::strcmp(code, "(P:ZULU YEAR, number)") == 0)
        value = year;
    else if (std::strcmp(code, "(P:ZULU MONTH OF YEAR, number)") == 0)
        value = month;
    else if (std::strcmp(code, "(P:ZULU DAY OF MONTH, number)") == 0)
        value = day;
    else if (std::strcmp(code, "(P:ZULU TIME, seconds)") == 0)
        value = second;
    else
        return false;
    // Either output may be null. The integer output truncates, so a ZULU TIME of 7200.9 s gives
    // 7200.
    if (real) *real = value;
    if (integer) *integer = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace host
