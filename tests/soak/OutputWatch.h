#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/soak/HeapWatch.h"

namespace host {
class Simulator;
}

// Watches a simulator after every timer call, whatever runs its time: what
// the module hands the simulator every frame, the call tables' getters once a
// simulated second, the private heap and the process's resident size once a
// simulated minute. It keeps the first fault it sees; the flight asks after
// each stretch it flew.
class OutputWatch {
public:
    // heapFrom: the simulated time from which the private heap must hold
    // within heapFraction of what it held then.
    OutputWatch(host::Simulator& sim, double heapFrom, double heapFraction = 0.01);
    ~OutputWatch();
    OutputWatch(const OutputWatch&) = delete;
    OutputWatch& operator=(const OutputWatch&) = delete;

    bool ok() const { return fault_.empty(); }
    const std::string& fault() const { return fault_; }
    const HeapWatch& heap() const { return heap_; }
    const HeapWatch& resident() const { return resident_; }
    std::size_t framesChecked() const { return frames_; }
    std::size_t getterSweeps() const { return sweeps_; }

    // Checks now, as after a timer call, getters included.
    void checkNow();
    // The private heap must hold from this simulated time on. The resident
    // size is sampled from then on too, and must hold within
    // RESIDENT_FRACTION when residentToo.
    void heapHoldsFrom(double time, bool residentToo = false);

    static constexpr double RESIDENT_FRACTION = 0.10;

private:
    void afterTimer();
    void note(const std::vector<std::string>& found, const char* where);

    host::Simulator& sim_;
    double heapFraction_;
    HeapWatch heap_;
    HeapWatch resident_;
    bool residentChecked_ = false;
    double nextSweep_ = 0;
    double nextHeapSample_ = 0;
    std::size_t frames_ = 0;
    std::size_t sweeps_ = 0;
    std::string fault_;
};
