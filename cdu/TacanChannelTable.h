#pragma once

#include <array>

// The ICAO VHF-DME channel pairing: for each TACAN channel 1 to 126 the X and
// the Y frequency in MHz, 0 where the channel has none. The values are the
// single-precision numbers nearest to the decimal frequencies, because the
// table is searched by exact equality.
class TacanChannelTable {
public:
    static constexpr int firstChannel = 1;
    static constexpr int lastChannel = 126;

    struct Row {
        float x;
        float y;
    };

    // Frequencies of a channel, 0 where it has none or lies outside 1 to 126.
    static float xFrequency(int channel);
    static float yFrequency(int channel);

    // Rows for channels 1 to 126, index channel - 1.
    static const std::array<Row, lastChannel>& rows();
};
