#pragma once

// The draw in amperes on each of the 13 buses, summed once per tick.
struct ElectricalLoads {
    float bus[13];
};
