// Draws the module's bitmap resources with the drawing layer itself:
//   drawresources FOLDER   writes FOLDER/bitmap1008.png
// The pictures in platform/gfx/resources were made with it.
#include <cstdio>
#include <string>

#include "platform/gfx/Graphics.h"

using namespace platform::gfx;

namespace {

// The flight information display's background, 260 x 150: a dark panel, a
// title strip and a hairline between the four lines of a page (at 25, 55, 85
// and 115).
bool drawFlightInfoBackground(const std::string& path) {
    Bitmap bitmap(260, 150, PixelFormat32bppARGB);
    Graphics g(&bitmap);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    g.Clear(Color(0xFF0B1626));

    GraphicsPath panel;
    panel.AddArc(2, 2, 16, 16, 180, 90);
    panel.AddArc(242, 2, 16, 16, 270, 90);
    panel.AddArc(242, 132, 16, 16, 0, 90);
    panel.AddArc(2, 132, 16, 16, 90, 90);
    panel.CloseFigure();
    SolidBrush face{Color(0xFF13243A)};
    g.FillPath(&face, &panel);
    Pen rim(Color(0xFF3A5575), 1.5f);
    g.DrawPath(&rim, &panel);

    SolidBrush strip{Color(0xFF1C3352)};
    g.FillRectangle(&strip, 6, 5, 248, 17);
    FontFamily arial(u"Arial");
    Font title(&arial, 12, FontStyleBold, UnitPixel);
    SolidBrush titleInk{Color(0xFF8FA9C8)};
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    g.DrawString(u"FLIGHT INFORMATION", -1, &title, RectF{6, 5, 248, 17}, &centred, &titleInk);

    Pen hairline(Color(0xFF2A4262), 1.0f);
    for (float y : {51.5f, 81.5f, 111.5f}) g.DrawLine(&hairline, 10, y, 250, y);
    Pen accent(Color(0xFF4F79A8), 3.0f);
    g.DrawLine(&accent, 6.5f, 28, 6.5f, 140);

    std::string error;
    if (!bitmap.context()->writePng(path, error)) {
        std::fprintf(stderr, "drawresources: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawresources FOLDER\n");
        return 2;
    }
    return drawFlightInfoBackground(std::string(argv[1]) + "/bitmap1008.png") ? 0 : 1;
}
