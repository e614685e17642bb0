/*
 * Samples before from_ are ignored. The first one after it sets the reference and the extremes.
 * The first later sample beyond fraction_ of the reference is kept in stray_, which leaves
 * holding() false for good.
 */
#include "tests/soak/HeapWatch.h"

#include <algorithm>
#include <cmath>

bool HeapWatch::sample(double time, std::size_t bytes) {
    if (time < from_) return holding();
    if (!referenced_) {
        referenced_ = true;
        reference_ = lowest_ = highest_ = bytes;
        return holding();
    }
    lowest_ = std::min(lowest_, bytes);
    highest_ = std::max(highest_, bytes);
    const double off = std::fabs(double(bytes) - double(reference_));
    if (stray_.empty() && off > fraction_ * double(reference_))
        stray_ = std::to_string(bytes) + " bytes at " + std::to_string(time) + " s against " +
                 std::to_string(reference_) + " bytes at " + std::to_string(from_) + " s";
    return holding();
}
