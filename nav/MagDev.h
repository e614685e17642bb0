#pragma once

// Magnetic variation from the simulator's world-wide variation file, on a
// whole-degree grid. Degrees, east positive: magnetic = true - variation.
class MagDev {
public:
    static constexpr int COLUMNS = 360;  // longitude 0 .. 359 east
    static constexpr int ROWS = 181;     // latitude -90 .. +90
    static constexpr int HEADER_SIZE = 136;
    static constexpr int FILE_SIZE = HEADER_SIZE + COLUMNS * ROWS * 2;

    // Reads "%s%sScenery\Base\Scenery\magdec.bgl" in the simulator's folder; a
    // missing, unmappable or short file leaves every variation 0.
    MagDev();
    virtual ~MagDev() = default;

    // The variation at the nearest grid node; 0 north of 73 N, south of 60 S and
    // for a position that is not a number.
    float variationAt(float latitude, float longitude) const;

    float grid[COLUMNS][ROWS] = {};

private:
    // Converts the grid part of a variation file (column after column).
    void readGrid(const unsigned char* values);
};
