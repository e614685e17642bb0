/*
 * Prints progress lines: the first update only starts the clock. Later updates print the simulated
 * time, line and scenario once firstAfter has passed, then at most once per every.
 */
#include "host/RunProgress.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace host {

RunProgress::RunProgress(std::ostream& out, std::string scenario, double firstAfterSeconds, double everySeconds)
    : out_(out),
      scenario_(std::move(scenario)),
      every_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(everySeconds))),
      firstAfter_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(firstAfterSeconds))) {}

void RunProgress::update(int line, double simTime, Clock::time_point now) {
    if (!begun_) {
        // The clock starts with the first call: loading the module is not the run's.
        begun_ = true;
        next_ = now + firstAfter_;
        return;
    }
    if (now < next_) return;
    // The due time counts from this print, so a slow step delays later lines rather than bunching
    // them.
    next_ = now + every_;
    out_ << "simhost: " << clockText(simTime) << " simulated, line " << line << " of " << scenario_ << std::endl;
}

std::string RunProgress::clockText(double seconds) {
    // Negative time prints 0:00:00; 3725.9 s floors to 3725 and prints 1:02:05.
    const long long whole = seconds > 0 ? (long long)std::floor(seconds) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

}  // namespace host
