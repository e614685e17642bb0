#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "displays/Finfo.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "host/IrsUnitPicture.h"
#include "module/Aircraft.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageResources.h"
#include "tests/support/RouteBuilder.h"
#include "tests/support/TestBed.h"

// The engine, IRS and flight information displays' pictures of
// host/scenarios/displays-flight.scn, checked by a few pixels each: where a
// pointer stands, which character cells are lit, the background picture and
// the page's text. Text is not compared pixel by pixel.

using platform::gfx::ARGB;
using platform::gfx::DeviceContext;

namespace {

int red(ARGB c) { return int(c >> 16 & 0xFF); }
int green(ARGB c) { return int(c >> 8 & 0xFF); }
int blue(ARGB c) { return int(c & 0xFF); }

// The two pointer colours as they come out of antialiasing on black: the
// yellow-green pointers have more green than red, the amber limit marker
// more red than green.
bool isPointer(ARGB c) { return green(c) > 80 && green(c) > red(c) && blue(c) < green(c); }
bool isLimit(ARGB c) { return red(c) > 80 && red(c) > green(c) + 10 && blue(c) < green(c); }
bool isAmber(ARGB c) { return c == 0xFFFFC67B; }
bool isWhitish(ARGB c) { return red(c) > 200 && green(c) > 200 && blue(c) > 200; }

// Pixels of a kind along a dial's radius at an angle (degrees clockwise from
// the x axis), within a pixel either side.
int alongRadius(const DeviceContext& png, double cx, double cy, double angle, double r1, double r2,
                const std::function<bool(ARGB)>& kind) {
    const double a = angle * 3.14159265358979323846 / 180;
    int n = 0;
    for (double r = r1; r <= r2; r += 0.5)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                n += kind(png.pixel(int(std::floor(cx + r * std::cos(a))) + dx, int(std::floor(cy + r * std::sin(a))) + dy));
    return n;
}

// The first angle, in whole degrees from `from` on, at which the pointer
// shows along the radius; 999 when it shows nowhere.
int pointerAngle(const DeviceContext& png, double cx, double cy, int from, int to, double r1, double r2) {
    for (int a = from; a <= to; ++a)
        if (alongRadius(png, cx, cy, a, r1, r2, isPointer) >= 6) return a;
    return 999;
}

int countIn(const DeviceContext& png, int x0, int y0, int x1, int y1, const std::function<bool(ARGB)>& kind) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += kind(png.pixel(x, y));
    return n;
}

class InstrumentPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        out_ = new TempFolder;
        const std::string command = std::string(SIMHOST_EXE) + " --out " + out_->path() + " " + SCENARIO_DIR +
                                    "/displays-flight.scn > " + out_->path() + "/run.txt 2>&1";
        status_ = std::system(command.c_str());
    }
    static void TearDownTestSuite() {
        delete out_;
        out_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(status_, 0) << out_->read("run.txt"); }

    static std::unique_ptr<DeviceContext> picture(const std::string& name) {
        auto png = DeviceContext::readPng(out_->path() + "/" + name);
        EXPECT_TRUE(png->valid()) << name;
        return png;
    }

    static TempFolder* out_;
    static int status_;
};

TempFolder* InstrumentPictures::out_ = nullptr;
int InstrumentPictures::status_ = -1;

TEST_F(InstrumentPictures, EnginesAtLightOff) {
    auto png = picture("eng-light-off.png");
    ASSERT_EQ(png->width(), 459);
    ASSERT_EQ(png->height(), 485);
    // Engine 1 still stopped: N1, N2 and fuel flow at their dials' starts.
    EXPECT_GT(alongRadius(*png, 76, 129, -43, 29, 38.9, isPointer), 6) << "N1 1 at 0";
    EXPECT_GT(alongRadius(*png, 76, 317, -43, 31, 41.5, isPointer), 6) << "N2 1 at 0";
    EXPECT_GT(alongRadius(*png, 76, 401, -45, 31, 41.5, isPointer), 6) << "fuel flow 1 at 0";
    // Engine 2 lit: its N2 and EGT have left the start.
    EXPECT_EQ(alongRadius(*png, 174, 317, -43, 31, 41.5, isPointer), 0) << "N2 2 turning";
    EXPECT_EQ(alongRadius(*png, 174, 223, -50, 31, 41.5, isPointer), 0) << "EGT 2 rising";
    EXPECT_LT(pointerAngle(*png, 174, 317, -40, 223, 31, 41.5), 223);
    // The takeoff limit marked on both N1 dials, the background black.
    for (double cx : {76.0, 174.0}) {
        int marker = 0;
        for (int a = 150; a <= 200; ++a) marker += alongRadius(*png, cx, 129, a, 40, 46.5, isLimit);
        EXPECT_GT(marker, 0) << "the N1 limit marker at " << cx;
    }
    EXPECT_EQ(png->pixel(230, 20), 0xFF000000u);
}

TEST_F(InstrumentPictures, EnginesAtTakeoffThrust) {
    auto png = picture("eng-takeoff.png");
    for (double cx : {76.0, 174.0}) {
        const int n1 = pointerAngle(*png, cx, 129, -43, 223, 29, 38.9);
        EXPECT_GE(n1, 150) << "N1 beyond 85 % at " << cx;
        EXPECT_LE(n1, 185) << "and not beyond 102 %";
        EXPECT_GT(pointerAngle(*png, cx, 317, -43, 223, 31, 41.5), 130) << "N2 high";
    }
}

// The IRS display's line stands in its unit's picture at (LINE_X, LINE_Y).
constexpr int LINE_X = host::IrsUnitPicture::LINE_X, LINE_Y = host::IrsUnitPicture::LINE_Y;

int amberInLine(const DeviceContext& png, int x0, int y0, int x1, int y1) {
    return countIn(png, LINE_X + x0, LINE_Y + y0, LINE_X + x1, LINE_Y + y1, isAmber);
}

// Whitish pixels along the display selector knob's pointer at a position.
int selectorPointer(const DeviceContext& png, int position) {
    return alongRadius(png, host::IrsUnitPicture::SELECTOR_X, host::IrsUnitPicture::SELECTOR_Y,
                       host::IrsUnitPicture::SELECTOR_ANGLES[position], 9, 13, isWhitish);
}

TEST_F(InstrumentPictures, IrsDisplayInHdgStsWhileAligning) {
    auto png = picture("irs-hdg-sts.png");
    ASSERT_EQ(png->width(), host::IrsUnitPicture::WIDTH);
    ASSERT_EQ(png->height(), host::IrsUnitPicture::HEIGHT);
    // No heading yet; the minutes of alignment left in the right part, one digit.
    EXPECT_EQ(amberInLine(*png, 0, 0, 141, 24), 0);
    EXPECT_GT(amberInLine(*png, 141, 0, 155, 24), 10);
    EXPECT_EQ(amberInLine(*png, 155, 0, 200, 24), 0);
    EXPECT_EQ(countIn(*png, 0, LINE_Y + 24, png->width(), png->height(), isAmber), 0) << "only the line is amber";
}

TEST_F(InstrumentPictures, IrsDisplayInPposOnceNavigating) {
    auto png = picture("irs-ppos.png");
    // Thirteen lit cells of 14 px from x = 1, the blank between the two parts dark.
    for (int cell = 0; cell < 14; ++cell) {
        const int x = 1 + 14 * cell;
        const int lit = amberInLine(*png, x + 3, 0, x + 12, 19);
        if (cell == 6)
            EXPECT_EQ(lit, 0) << "the blank";
        else
            EXPECT_GT(lit, 10) << "cell " << cell;
    }
    // The decimal points below the digits' cells 4 and 12.
    EXPECT_GT(amberInLine(*png, 66, 19, 76, 24), 0);
    EXPECT_GT(amberInLine(*png, 178, 19, 188, 24), 0);
    EXPECT_EQ(amberInLine(*png, 0, 19, 60, 24), 0);
}

// The unit's display selector shows the position the scenario turned it to.
TEST_F(InstrumentPictures, IrsUnitShowsItsDisplaySelector) {
    constexpr int PPOS = 2, HDG_STS = 4;
    const struct {
        const char* file;
        int selected;
    } rows[] = {{"irs-hdg-sts.png", HDG_STS}, {"irs-ppos.png", PPOS}};
    for (const auto& row : rows) {
        auto png = picture(row.file);
        for (int position = 0; position < 5; ++position) {
            if (position == row.selected)
                EXPECT_GT(selectorPointer(*png, position), 10) << row.file << ": the knob at " << position;
            else
                EXPECT_EQ(selectorPointer(*png, position), 0) << row.file << ": the knob not at " << position;
        }
    }
}

TEST_F(InstrumentPictures, FlightInformationPagesZeroAndOne) {
    auto page0 = picture("finfo-page0.png");
    auto page1 = picture("finfo-page1.png");
    auto background = platform::gfx::Bitmap::FromFile(platform::gfx::imageResourceFile(1008));
    ASSERT_TRUE(background->context());
    for (const DeviceContext* png : {page0.get(), page1.get()}) {
        ASSERT_EQ(png->width(), 260);
        ASSERT_EQ(png->height(), 150);
        for (auto [x, y] : {std::pair{130, 4}, std::pair{3, 100}, std::pair{255, 145}, std::pair{250, 40}})
            EXPECT_EQ(png->pixel(x, y), background->context()->pixel(x, y)) << "the background at " << x << "," << y;
        for (int line = 0; line < 4; ++line) {
            const int y = 25 + 30 * line;
            EXPECT_GT(countIn(*png, 12, y, 110, y + 20, isWhitish), 20) << "label " << line;
            EXPECT_GT(countIn(*png, 130, y, 187, y + 20, isWhitish), 5) << "value " << line;
            EXPECT_GT(countIn(*png, 193, y, 255, y + 20, isWhitish), 5) << "unit " << line;
        }
    }
    // "feet" against "m": the metric page's altitude unit is the shorter.
    EXPECT_GT(countIn(*page0, 193, 25, 255, 45, isWhitish), countIn(*page1, 193, 25, 255, 45, isWhitish));
}

// A route from XALP to XBRV, active, LNAV's distances set by hand (LNAV does
// not compute them yet): page 2 draws every line from it.
TEST(InstrumentPicturesOnTheBed, FlightInformationPageTwoWithARoute) {
    TestBed bed;
    bed.enginesRunning().onRunway(47, 8, 90, 1400).start().runFor(2);
    Fms& fms = *bed.aircraft()->fms();
    fmsPosition.latitude = 47.0;
    fmsPosition.longitude = 8.0;
    fmsPosition.valid = 1;
    RouteBuilder(fms).origin("XALP").destination("XBRV").fixes({"ADLOX", "BEREK", "CUMOL", "DOBAX"}).activate().exec();
    ASSERT_GT(fms.route.actFpl.legCount(), 3);
    fms.lnavState.computed = 1;
    fms.lnavState.legAlongTrack = 12;
    fms.route.actFpl.timeToGo = 2 * 3600 + 5 * 60;

    auto* finfo = static_cast<Finfo*>(bed.aircraft()->display(DISPLAY_FINFO));
    finfo->pageIndex = 2;
    DeviceContext dc(260, 150);
    dc.startRecording();
    finfo->draw(&dc, 0, 0, false);
    std::vector<std::u16string> texts;
    for (const auto& c : dc.calls())
        if (c.call == platform::gfx::Call::DrawString) texts.push_back(c.text);
    ASSERT_EQ(texts.size(), 11u) << "the remaining time has no unit";
    EXPECT_EQ(texts[0], u"Dist from Orig");
    EXPECT_EQ(texts[1], u"14") << "12 NM in statute miles";
    EXPECT_EQ(texts[3], u"Dist from Dest");
    EXPECT_NE(texts[4], u"----");
    EXPECT_EQ(texts[6], u"Temp at Dest");
    EXPECT_NE(texts[7], u"--") << "the simulator's temperature at XBRV";
    EXPECT_EQ(texts[9], u"Remaining Time");
    EXPECT_EQ(texts[10].size(), 5u);
    EXPECT_EQ(texts[10][2], u':');
    EXPECT_GT(countIn(dc, 130, 25, 187, 45, isWhitish), 5);
    // LOGIC_PICTURES names a folder to keep the picture in, for a person to look at.
    const char* keep = std::getenv("LOGIC_PICTURES");
    std::string error;
    EXPECT_TRUE(dc.writePng((keep ? std::string(keep) : bed.folder().path()) + "/finfo-page2.png", error)) << error;
}

}  // namespace
