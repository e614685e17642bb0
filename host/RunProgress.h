#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace host {

// What a long run says while it goes on: once it has taken a few seconds of
// wall time, a line every few seconds with the simulated time reached and
// the scenario line being run. simhost shows it on a terminal only, where a
// person waits; a log or a pipe gets nothing.
class RunProgress {
public:
    using Clock = std::chrono::steady_clock;

    RunProgress(std::ostream& out, std::string scenario, double firstAfterSeconds = 3, double everySeconds = 5);

    // Called often (after each timer call); prints when one is due.
    void update(int line, double simTime) { update(line, simTime, Clock::now()); }
    void update(int line, double simTime, Clock::time_point now);

    // Simulated seconds as h:mm:ss.
    static std::string clockText(double seconds);

private:
    std::ostream& out_;
    std::string scenario_;
    Clock::time_point next_;
    Clock::duration every_;
    bool begun_ = false;
    Clock::duration firstAfter_;
};

}  // namespace host
