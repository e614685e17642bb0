#pragma once

#include <cstddef>
#include <string>

// Memory in use over a long run (the private heap, the resident size): from
// a time on it holds within a fraction of what it held then. Samples before
// that time only show the growth of the first hours (routes, pages,
// predictions made once).
class HeapWatch {
public:
    HeapWatch(double from, double fraction) : from_(from), fraction_(fraction) {}

    // One sample: the time (s) and the bytes in use. False once a sample
    // from the reference on strays beyond the fraction.
    bool sample(double time, std::size_t bytes);
    bool holding() const { return stray_.empty(); }
    // The first sample that strayed, with the reference, for the report.
    const std::string& stray() const { return stray_; }
    bool referenced() const { return referenced_; }
    std::size_t reference() const { return reference_; }
    std::size_t lowest() const { return lowest_; }
    std::size_t highest() const { return highest_; }

private:
    double from_;
    double fraction_;
    bool referenced_ = false;
    std::size_t reference_ = 0;
    std::size_t lowest_ = 0;
    std::size_t highest_ = 0;
    std::string stray_;
};
