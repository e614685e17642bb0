#pragma once

#include <cstdint>

namespace host {

// The simulator's zulu date and time of day. The clock runs with simulated
// time from the moment it was set; the calculator expressions for the zulu
// year, month, day of month and time of day read it.
class SimDate {
public:
    // Inside the fixture database's cycle: 1 March 2024, 12:00 zulu.
    SimDate();

    // The date at simulated time now, keeping the time of day. Throws
    // std::invalid_argument for a day that the month does not have.
    void setDate(int day, int month, int year, double now);
    // The date and the time of day (s, 0 to 86400) at simulated time now;
    // throws as setDate, and for a time of day outside the day.
    void setDateTime(int day, int month, int year, double secondOfDay, double now);

    // The value of a zulu calculator expression at simulated time now; false
    // for any other expression.
    bool calculate(const char* code, double now, double* real, std::int32_t* integer) const;

    // The date and time of day at simulated time now.
    void at(double now, int& day, int& month, int& year, double& secondOfDay) const;

private:
    std::int64_t dayNumber_;  // days since 1 January 1970
    double secondOfDay_;      // at setAt_
    double setAt_ = 0;        // simulated time, s
};

}  // namespace host
