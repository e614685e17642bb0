/*
 * Hooks the simulator's afterTimer callback to run the finite checks and the heap sampling on
 * simulated-time schedules, keeping only the first fault found; the destructor clears the hook.
 */
#include "tests/soak/OutputWatch.h"

#include <unistd.h>

#include <fstream>

#include "core/PrivateHeap.h"
#include "host/Simulator.h"
#include "platform/os/Heap.h"
#include "tests/soak/FiniteChecks.h"

namespace {

// The process's resident set (bytes), as the system counts it; 0 when it cannot tell.
std::size_t processResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    // The second field of statm is the resident page count; a failed read gives 0.
    if (!(statm >> pages >> resident)) return 0;
    return resident * std::size_t(::sysconf(_SC_PAGESIZE));
}

}  // namespace

OutputWatch::OutputWatch(host::Simulator& sim, double heapFrom, double heapFraction)
    : sim_(sim),
      heapFraction_(heapFraction),
      heap_(heapFrom, heapFraction),
      resident_(heapFrom, RESIDENT_FRACTION) {
    sim_.afterTimer = [this] { afterTimer(); };
}

void OutputWatch::heapHoldsFrom(double time, bool residentToo) {
    // Fresh watchers drop any reference and stray taken before the new start time.
    heap_ = HeapWatch(time, heapFraction_);
    resident_ = HeapWatch(time, RESIDENT_FRACTION);
    residentChecked_ = residentToo;
}

OutputWatch::~OutputWatch() { sim_.afterTimer = nullptr; }

void OutputWatch::note(const std::vector<std::string>& found, const char* where) {
    // Only the first fault is written; later ones are dropped.
    if (found.empty() || !fault_.empty()) return;
    fault_ = std::string(where) + " at " + std::to_string(sim_.simTime()) + " s: " + found.front();
    if (found.size() > 1) fault_ += " (and " + std::to_string(found.size() - 1) + " more)";
}

void OutputWatch::afterTimer() {
    ++frames_;
    note(nonFiniteHandedToSimulator(sim_), "handed to the simulator");
    const double t = sim_.simTime();
    if (t >= nextSweep_) {
        nextSweep_ = t + 1;
        ++sweeps_;
        note(nonFiniteGetters(sim_.aircraft()), "a getter");
    }
    // Heap samples come once a simulated minute, and only when there is a private heap. The
    // resident size is always sampled but faults only when residentChecked_ is set.
    if (t >= nextHeapSample_ && g_privateHeap) {
        nextHeapSample_ = t + 60;
        if (!heap_.sample(t, platform::os::heapBytesInUse(g_privateHeap)) && fault_.empty())
            fault_ = "the private heap: " + heap_.stray();
        if (!resident_.sample(t, processResidentBytes()) && residentChecked_ && fault_.empty())
            fault_ = "the resident size: " + resident_.stray();
    }
}

void OutputWatch::checkNow() {
    // Zero makes the getter sweep due, whatever the time.
    nextSweep_ = 0;
    afterTimer();
}
