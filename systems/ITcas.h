#pragma once

// The collision avoidance system as the outside gauges see it: no operations;
// the displays read the concrete object.
class ITcas {
protected:
    ~ITcas() = default;
};
