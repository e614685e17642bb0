/*
 * Checks Bitmap creation in 32-bit ARGB and 24-bit RGB, drawing images through Graphics with
 * transforms, scaling, source rectangles and colour keys, and loading bitmaps from PNG files, PNG
 * bytes and module resources. quad builds a 2 x 2 image whose four distinct colours let each test
 * tell which source pixel reached each destination pixel. pixelOf reads straight from an image's
 * context, so checks see the stored value, alpha included.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageResources.h"
#include "platform/os/Modules.h"
#include "tests/support/Colours.h"

using namespace platform::gfx;

namespace {

constexpr ARGB RED = 0xFFFF0000;
constexpr ARGB BLUE = 0xFF0000FF;
constexpr ARGB WHITE = 0xFFFFFFFF;

ARGB pixelOf(const Image& image, int x, int y) { return image.context()->pixel(x, y); }

// Two by two: black, red / blue, white.
std::unique_ptr<Bitmap> quad(PixelFormat format = PixelFormat32bppARGB) {
    auto b = std::make_unique<Bitmap>(2, 2, format);
    Graphics g(b.get());
    const ARGB colors[] = {BLACK, RED, BLUE, WHITE};
    for (int i = 0; i < 4; ++i) {
        SolidBrush brush{Color(colors[i])};
        // Pixel i goes at column i % 2 and row i / 2, giving black then red on the top row and
        // blue then white below.
        g.FillRectangle(&brush, REAL(i % 2), REAL(i / 2), 1, 1);
    }
    return b;
}

TEST(Bitmap, BothKindsStartBlankAndTakeAGraphics) {
    Bitmap argb(5, 3, PixelFormat32bppARGB), rgb(5, 3, PixelFormat24bppRGB);
    EXPECT_EQ(argb.GetWidth(), 5u);
    EXPECT_EQ(argb.GetHeight(), 3u);
    EXPECT_EQ(rgb.GetPixelFormat(), PixelFormat24bppRGB);
    EXPECT_EQ(pixelOf(argb, 4, 2), 0u) << "transparent black";
    EXPECT_EQ(pixelOf(rgb, 4, 2), BLACK) << "a 24-bit bitmap has no transparency";

    for (Bitmap* b : {&argb, &rgb}) {
        Graphics g(b);
        // Cleared to transparent black, then SourceCopy writes the half-alpha red unblended: the
        // ARGB pixel keeps alpha 0x80, while the RGB bitmap stores it as 0xFF.
        g.Clear(Color(0x00000000));
        SolidBrush halfRed{Color(0x80FF0000)};
        g.SetCompositingMode(CompositingModeSourceCopy);
        g.FillRectangle(&halfRed, 0, 0, 1, 1);
    }
    EXPECT_EQ(pixelOf(argb, 3, 1), 0u);
    EXPECT_EQ(pixelOf(rgb, 3, 1), BLACK) << "cleared to transparent black: black";
    EXPECT_EQ(pixelOf(argb, 0, 0) >> 24, 0x80u);
    EXPECT_EQ(pixelOf(rgb, 0, 0) >> 24, 0xFFu);

    Color c;
    EXPECT_EQ(argb.GetPixel(0, 0, &c), Ok);
    // Column 5 is one past the last column of a 5-wide bitmap.
    EXPECT_EQ(argb.GetPixel(5, 0, &c), InvalidParameter);

    // An unsupported pixel format leaves a bitmap of width 0 with InvalidParameter, and a Graphics
    // on it refuses to draw.
    Bitmap odd(4, 4, PixelFormat(0x00030803));
    EXPECT_EQ(odd.GetWidth(), 0u);
    EXPECT_EQ(odd.GetLastStatus(), InvalidParameter);
    Graphics onNothing(&odd);
    EXPECT_EQ(onNothing.Clear(Color(BLACK)), InvalidParameter);
}

TEST(DrawImage, AtAPointIntoARectangleAndFromASourceRectangle) {
    auto source = quad();
    DeviceContext dc(20, 20);
    dc.startRecording();
    Graphics g(&dc);
    g.Clear(Color(PEN_GREEN));
    // The 3, 4 translation plus the draw point 1, 1 puts the image's top-left at device (4, 5).
    g.TranslateTransform(3, 4);
    ASSERT_EQ(g.DrawImage(source.get(), 1, 1), Ok);  // one pixel per pixel
    EXPECT_EQ(dc.pixel(4, 5), BLACK);
    EXPECT_EQ(dc.pixel(5, 5), RED);
    EXPECT_EQ(dc.pixel(4, 6), BLUE);
    EXPECT_EQ(dc.pixel(6, 5), PEN_GREEN);
    const RecordedCall& atPoint = dc.calls().back();
    // The recorded points are the destination corners clockwise from the top-left; box is the
    // source rectangle, here the whole 2 x 2 image.
    EXPECT_EQ(atPoint.points, (std::vector<PointF>{{4, 5}, {6, 5}, {6, 7}, {4, 7}}));
    EXPECT_EQ(atPoint.box, (RectF{0, 0, 2, 2}));

    g.ResetTransform();
    // Nearest neighbour turns each source pixel into a solid 2 x 2 block, so the doubled pixels
    // keep their exact colours.
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    ASSERT_EQ(g.DrawImage(source.get(), RectF{10, 10, 4, 4}), Ok);  // doubled
    EXPECT_EQ(dc.pixel(11, 11), BLACK);
    EXPECT_EQ(dc.pixel(12, 11), RED);
    EXPECT_EQ(dc.pixel(13, 13), WHITE);
    // (14, 14) is just past the destination, which covers columns and rows 10 to 13.
    EXPECT_EQ(dc.pixel(14, 14), PEN_GREEN);

    // The top-right pixel stretched over 5 x 3.
    ASSERT_EQ(g.DrawImage(source.get(), RectF{0, 15, 5, 3}, 1, 0, 1, 1, UnitPixel), Ok);
    for (int y = 15; y < 18; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(dc.pixel(x, y), RED) << x << "," << y;
    EXPECT_EQ(dc.calls().back().box, (RectF{1, 0, 1, 1}));

    // A source reaching beyond the image: only its part on the image is drawn.
    g.Clear(Color(PEN_GREEN));
    // The 4 x 2 source starting at x 1 is mostly off the 2-wide image; at a scale of 2, its
    // on-image column 1 fills device columns 0 and 1, and the rest stays green.
    ASSERT_EQ(g.DrawImage(source.get(), RectF{0, 0, 8, 4}, 1, 0, 4, 2, UnitPixel), Ok);
    EXPECT_EQ(dc.pixel(1, 1), RED);
    EXPECT_EQ(dc.pixel(1, 3), WHITE);
    EXPECT_EQ(dc.pixel(2, 1), PEN_GREEN) << "nothing is smeared beyond the image's edge";
    EXPECT_EQ(dc.pixel(7, 3), PEN_GREEN);

    // Only pixel units are accepted for the source rectangle; UnitPoint gives NotImplemented.
    EXPECT_EQ(g.DrawImage(source.get(), RectF{0, 0, 1, 1}, 0, 0, 1, 1, UnitPoint), NotImplemented);
    EXPECT_EQ(g.DrawImage(nullptr, 0, 0), InvalidParameter);
    Graphics onItself(source.get());
    // Drawing a bitmap through a Graphics that targets that same bitmap is refused with
    // ObjectBusy.
    EXPECT_EQ(onItself.DrawImage(source.get(), 0, 0), ObjectBusy);
}

TEST(DrawImage, AColourKeySkipsUnderSourceOverAndWritesTransparentBlackUnderSourceCopy) {
    struct Row {
        PixelFormat destination;
        CompositingMode mode;
        ARGB keyed;  // what becomes of the keyed (black) pixel
    };
    // Under SourceOver a keyed pixel is skipped and the green shows through; under SourceCopy it
    // becomes transparent black, which a 24-bit target stores as opaque black.
    const Row rows[] = {
        {PixelFormat32bppARGB, CompositingModeSourceOver, PEN_GREEN},
        {PixelFormat32bppARGB, CompositingModeSourceCopy, 0x00000000},
        {PixelFormat24bppRGB, CompositingModeSourceOver, PEN_GREEN},
        {PixelFormat24bppRGB, CompositingModeSourceCopy, BLACK},
    };
    ImageAttributes key;
    // A key from black to black matches only quad's top-left pixel.
    key.SetColorKey(Color(0xFF000000), Color(0xFF000000));
    for (PixelFormat sourceKind : {PixelFormat32bppARGB, PixelFormat24bppRGB}) {
        auto source = quad(sourceKind);
        for (const Row& r : rows) {
            Bitmap target(2, 2, r.destination);
            Graphics g(&target);
            g.Clear(Color(PEN_GREEN));
            g.SetCompositingMode(r.mode);
            ASSERT_EQ(g.DrawImage(source.get(), RectF{0, 0, 2, 2}, 0, 0, 2, 2, UnitPixel, &key), Ok);
            const std::string what = "source " + std::to_string(sourceKind) + " into " +
                                     std::to_string(r.destination) + ", mode " + std::to_string(r.mode);
            EXPECT_EQ(pixelOf(target, 0, 0), r.keyed) << what;
            EXPECT_EQ(pixelOf(target, 1, 0), RED) << what << ": not keyed";
            EXPECT_EQ(pixelOf(target, 1, 1), WHITE) << what;
        }
    }
}

TEST(DrawImage, TheKeyIsARangeOfRedGreenAndBlueWithoutAlpha) {
    Bitmap source(3, 1);
    {
        Graphics g(&source);
        g.SetCompositingMode(CompositingModeSourceCopy);
        // SourceCopy stores these colours exactly, including the third pixel's alpha of 0x40,
        // rather than blending them over the bitmap's initial contents.
        const ARGB colors[] = {0xFF080808, 0xFF110000, 0x40080008};
        for (int i = 0; i < 3; ++i) {
            SolidBrush b{Color(colors[i])};
            g.FillRectangle(&b, REAL(i), 0, 1, 1);
        }
    }
    ImageAttributes key;
    EXPECT_FALSE(key.keyed());
    // The key covers red, green and blue from 0 to 0x10 each: 0x08 in every channel is keyed, red
    // 0x11 is not, and the pixel with alpha 0x40 is still keyed.
    key.SetColorKey(Color(0x00000000), Color(0x00101010));
    DeviceContext dc(3, 1);
    dc.startRecording();
    Graphics g(&dc);
    g.Clear(Color(PEN_GREEN));
    g.DrawImage(&source, RectF{0, 0, 3, 1}, 0, 0, 3, 1, UnitPixel, &key);
    EXPECT_EQ(dc.pixel(0, 0), PEN_GREEN);
    EXPECT_EQ(dc.pixel(1, 0), 0xFF110000u) << "red beyond the high colour";
    EXPECT_EQ(dc.pixel(2, 0), PEN_GREEN) << "alpha is not compared";
    EXPECT_TRUE(dc.calls().back().keyed);
    EXPECT_EQ(dc.calls().back().keyHigh, 0x00101010u);
    // Source coordinates far off the image still return Ok, and the fill below shows the Graphics
    // goes on drawing.
    EXPECT_EQ(g.DrawImage(&source, RectF{0, 0, 3, 1}, 1e30f, -1e30f, 1e30f, 2, UnitPixel, &key), Ok)
        << "a source far outside the image";
    SolidBrush red{Color(RED)};
    g.FillRectangle(&red, 0, 0, 1, 1);
    EXPECT_EQ(dc.pixel(0, 0), RED) << "drawing goes on";
    key.ClearColorKey();
    // After ClearColorKey, a colour that lay inside the old range is no longer keyed out.
    EXPECT_FALSE(key.keysOut(0xFF080808));
}

// Writes quad to quad.png in the test temporary folder and returns the path; callers remove the
// file.
std::string writeQuadPng() {
    const std::string path = testing::TempDir() + "/quad.png";
    std::string error;
    EXPECT_TRUE(quad()->context()->writePng(path, error)) << error;
    return path;
}

TEST(Bitmap, ReadFromAFileOrPngBytes) {
    const std::string path = writeQuadPng();
    auto fromFile = Bitmap::FromFile(path);
    EXPECT_EQ(fromFile->GetLastStatus(), Ok);
    EXPECT_EQ(fromFile->GetWidth(), 2u);
    EXPECT_EQ(pixelOf(*fromFile, 1, 0), RED);

    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes, so FromPng gets exactly the data that FromFile read.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto fromBytes = Bitmap::FromPng(bytes.data(), bytes.size());
    EXPECT_EQ(pixelOf(*fromBytes, 0, 1), BLUE);
    std::remove(path.c_str());

    // Half the bytes make a truncated PNG: the bitmap comes back with width 0 and
    // UnknownImageFormat.
    auto cut = Bitmap::FromPng(bytes.data(), bytes.size() / 2);
    EXPECT_EQ(cut->GetWidth(), 0u);
    EXPECT_EQ(cut->GetLastStatus(), UnknownImageFormat);
    auto missing = Bitmap::FromFile("/no/such/picture.png");
    EXPECT_EQ(missing->GetLastStatus(), FileNotFound);
    DeviceContext dc(4, 4);
    Graphics g(&dc);
    // DrawImage refuses a bitmap that failed to load.
    EXPECT_EQ(g.DrawImage(missing.get(), 0, 0), InvalidParameter);
}

TEST(Bitmap, FromResourceByTheLoadedModulesHandle) {
    using platform::os::moduleHandle;
    // A module that was never loaded has handle 0.
    EXPECT_EQ(moduleHandle("logic999.dll"), 0u);
    platform::os::moduleLoaded("logic734.dll");
    const auto module = moduleHandle("LOGIC734.DLL");
    EXPECT_NE(module, 0u) << "found without regard to case";

    auto background = Bitmap::FromResource(module, 1008);
    EXPECT_EQ(background->GetLastStatus(), Ok);
    EXPECT_EQ(background->GetWidth(), 260u);
    EXPECT_EQ(background->GetHeight(), 150u);
    EXPECT_EQ(pixelOf(*background, 130, 75) >> 24, 0xFFu) << "an opaque picture";

    // Handle 0 and an id with no resource are both refused with InvalidParameter.
    EXPECT_EQ(Bitmap::FromResource(0, 1008)->GetLastStatus(), InvalidParameter);
    EXPECT_EQ(Bitmap::FromResource(module, 1009)->GetLastStatus(), InvalidParameter);
    // The shipped file for 1008 is kept, so it can be put back after the resource is pointed at
    // quad.png and then at a missing file.
    const std::string shipped = imageResourceFile(1008);
    const std::string path = writeQuadPng();
    setImageResourceFile(1008, path);
    EXPECT_EQ(Bitmap::FromResource(module, 1008)->GetWidth(), 2u) << "a test may set the file";
    setImageResourceFile(1008, "/no/such/picture.png");
    EXPECT_EQ(Bitmap::FromResource(module, 1008)->GetLastStatus(), FileNotFound);
    setImageResourceFile(1008, shipped);
    std::remove(path.c_str());

    // Unloading removes the handle, so later lookups give 0 again.
    platform::os::moduleUnloaded("logic734.dll");
    EXPECT_EQ(moduleHandle("logic734.dll"), 0u);
}

}  // namespace
