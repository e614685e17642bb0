#include "host/WeatherPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gfx/Graphics.h"

namespace host {

using namespace platform::gfx;

namespace {

// A storm cell: its centre in the picture's pixels, its reach across and
// along the picture's height, and how heavy its core is (1 at the heaviest).
struct StormCell {
    float x, y, reachX, reachY, core;
};
// A line of cells ahead and right of the track, a lone one left, light rain
// between: within 20 NM of the antenna when the picture spans 20 NM.
constexpr StormCell STORM_CELLS[] = {
    {250, 160, 70, 52, 1.00f}, {305, 235, 44, 34, 0.85f}, {205, 215, 40, 28, 0.70f}, {120, 115, 58, 40, 0.90f},
    {70, 215, 36, 50, 0.50f},  {175, 300, 34, 20, 0.45f}, {320, 95, 34, 26, 0.60f},
};

// A value in [0, 1) per lattice point, the same every run.
double latticeValue(int x, int y) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0x1000000);
}

// Smooth value noise over a lattice `cell` pixels wide.
double valueNoise(double x, double y, double cell) {
    const double gx = x / cell, gy = y / cell;
    const int ix = int(std::floor(gx)), iy = int(std::floor(gy));
    const double fx = gx - ix, fy = gy - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = latticeValue(ix, iy) + sx * (latticeValue(ix + 1, iy) - latticeValue(ix, iy));
    const double bottom = latticeValue(ix, iy + 1) + sx * (latticeValue(ix + 1, iy + 1) - latticeValue(ix, iy + 1));
    return top + sy * (bottom - top);
}

// How heavy the rain is at a pixel: the heaviest cell's, falling off to its
// reach, its edge broken by two scales of noise.
double rainAt(int x, int y) {
    const double ragged = 0.45 + 0.45 * valueNoise(x, y, 21) + 0.3 * valueNoise(x + 1000, y, 6);
    double rain = 0;
    for (const StormCell& c : STORM_CELLS) {
        const double d = std::hypot((x - c.x) / c.reachX, (y - c.y) / c.reachY);
        rain = std::max(rain, c.core * (1 - d * d) * ragged);
    }
    return rain;
}

ARGB rainColour(double rain) {
    if (rain > 0.62) return WeatherPicture::HEAVY;
    if (rain > 0.40) return WeatherPicture::MODERATE;
    if (rain > 0.16) return WeatherPicture::LIGHT;
    return 0xFF000000;
}

}  // namespace

std::unique_ptr<Bitmap> WeatherPicture::draw() {
    auto picture = std::make_unique<Bitmap>(SIZE, SIZE);
    Graphics g(picture.get());
    g.Clear(Color(0xFF000000));
    g.SetSmoothingMode(SmoothingModeNone);
    g.SetCompositingMode(CompositingModeSourceCopy);
    // Row by row, one rectangle per run of a colour.
    for (int y = 0; y < SIZE; ++y) {
        int runStart = 0;
        ARGB runColour = rainColour(rainAt(0, y));
        for (int x = 1; x <= SIZE; ++x) {
            const ARGB colour = x < SIZE ? rainColour(rainAt(x, y)) : 0;
            if (x < SIZE && colour == runColour) continue;
            if (runColour != 0xFF000000) {
                const SolidBrush brush{Color(runColour)};
                g.FillRectangle(&brush, REAL(runStart), REAL(y), REAL(x - runStart), 1);
            }
            runStart = x;
            runColour = colour;
        }
    }
    return picture;
}

}  // namespace host
