#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "displays/IEhsi.h"
#include "displays/PanelElement.h"
#include "module/SystemQueriesEhsi.h"

class Aircraft;
class FlightPlan;
class Navaid;
class Waypoint;

// The EHSI's saved state ("737.EHSI", "data.1" or "data.2"): the option
// flags, the map scale and centre, the traffic and IRS latches, the mode and
// the range. Packed on 4 bytes, as the flights hold it.
#pragma pack(push, 4)
struct EhsiRecord {
    std::uint8_t reserved0 = 0;
    std::uint8_t deviationExpanded = 0;  // the course deviation shows on the expanded scale
    std::uint8_t weather = 0;            // WXR
    std::uint8_t vorAdf = 0;             // VOR/ADF
    std::uint8_t windValid = 0;
    std::uint8_t traffic = 0;  // TFC
    std::uint8_t navaids = 0;  // NAVAID
    std::uint8_t airports = 0;   // APT
    std::uint8_t routeData = 0;  // RTE DATA
    std::uint8_t waypoints = 0;  // WPT
    std::uint8_t reserved10 = 0;
    std::uint8_t reserved11 = 0;
    float mapScale = 0;  // pixels per NM
    double centreLatitude = 1000.0;
    double centreLongitude = 1000.0;
    double reserved32[2] = {1000.0, 1000.0};
    std::uint8_t taOffscale = 0;
    std::uint8_t raOffscale = 0;
    std::uint8_t irsLDifference = 0;  // IRS L's position lies off the FMS position
    std::uint8_t irsRDifference = 0;
    std::int32_t mode = 4;
    std::int32_t range = 10;  // NM

    bool operator==(const EhsiRecord&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(EhsiRecord) == 60);
static_assert(offsetof(EhsiRecord, mapScale) == 12);
static_assert(offsetof(EhsiRecord, centreLatitude) == 16);
static_assert(offsetof(EhsiRecord, centreLongitude) == 24);
static_assert(offsetof(EhsiRecord, reserved32) == 32);
static_assert(offsetof(EhsiRecord, taOffscale) == 48);
static_assert(offsetof(EhsiRecord, raOffscale) == 49);
static_assert(offsetof(EhsiRecord, irsLDifference) == 50);
static_assert(offsetof(EhsiRecord, irsRDifference) == 51);
static_assert(offsetof(EhsiRecord, mode) == 52);
static_assert(offsetof(EhsiRecord, range) == 56);

// What an EHSI reads of its neighbours, gathered at the top of each update
// and of each draw; the steps after it read only this.
struct EhsiNeighbours {
    std::int32_t now = 0;  // module time, ms
    EhsiIrsReading irs;    // the unit this side uses
    EhsiIrsReading irsUnit[2];  // IRS L and R, for their position difference
    EhsiRadioReading radio[2];  // halves 1 and 2
    float trueAirspeed = 0;     // kt
    float baroAltitude = 0;     // ft
    double zuluSeconds = 0;     // time of day
    float gpsGroundSpeed = 0;   // kt
    float gpsTrack = 0;         // degrees
    float mcpHeading = 0;
    float mcpAltitude = 0;
    EhsiFmsReading fms;
    bool planCentreKnown = false;
    double planLatitude = 0, planLongitude = 0;
    EhsiTrafficReading tcas;
    EhsiRadarReading radar;
    // The FMS records the map layers draw; null while the FMS is absent.
    const RouteState* route = nullptr;
    const NearbyNavdata* nearby = nullptr;
    const FixInfoData* fixInfo = nullptr;
};

// The electronic horizontal situation indicator of one pilot (side 1 the
// captain's): the full and expanded compass roses in NAV and VOR/ILS modes,
// the maps, with their selectors, option buttons and saved state, in a
// 460 x 540 gauge.
class Ehsi : public PanelElement, public IEhsi, public EhsiRecord {
public:
    Ehsi(Aircraft* aircraft, int side);
    ~Ehsi() override;

    // IPanelElement
    void update(Aircraft* aircraft) override;
    void loadSettings(Aircraft* aircraft) override;
    void draw(platform::gfx::DeviceContext* context, int unused1, int unused2, bool inhibit) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void updatePower(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IEhsi
    std::int32_t getMode() override { return mode; }
    void modeUp() override;
    void modeDown() override;
    std::int32_t getRange() override { return range; }
    void rangeUp() override;
    void rangeDown() override;
    float getMapRadius() override { return arcRadius; }
    bool isWeatherOn() override { return weather != 0; }
    void toggleWeather() override { weather = !weather; }
    bool isVorAdfOn() override { return vorAdf != 0; }
    void toggleVorAdf() override { vorAdf = !vorAdf; }
    bool isNavaidsOn() override { return navaids != 0; }
    void toggleNavaids() override { navaids = !navaids; }
    bool isAirportsOn() override { return airports != 0; }
    void toggleAirports() override { airports = !airports; }
    bool isRouteDataOn() override { return routeData != 0; }
    void toggleRouteData() override { routeData = !routeData; }
    bool isWaypointsOn() override { return waypoints != 0; }
    void toggleWaypoints() override { waypoints = !waypoints; }
    bool isTrafficOn() override { return traffic != 0; }
    void toggleTraffic() override { traffic = !traffic; }
    bool isWindValid() override { return windValid != 0; }
    void fillBackground(platform::gfx::Graphics* graphics) override;

    // The range kept within 10..320 NM; a change clicks.
    void setRange(std::int64_t nm);

    // The update and the draw in halves: what the neighbours show, then the
    // display's own step, or its picture, on those readings.
    void readNeighbours(Aircraft* aircraft);
    void step();
    void drawOnReadings(platform::gfx::DeviceContext* context, bool inhibit);
    // What a draw steps besides its picture, on the readings: the map scale
    // of the mode and range, and the IRS position-difference latches in the
    // modes that show them. A draw without a device context does this alone.
    void stepDrawnState();

    static constexpr float WIDTH = 460.0f;
    static constexpr float HEIGHT = 540.0f;
    static constexpr const char* SECTION = "737.EHSI";
    static constexpr std::int32_t MIN_RANGE = 10;
    static constexpr std::int32_t MAX_RANGE = 320;
    static constexpr std::int32_t MAX_MODE = 6;
    static constexpr int CLICK_SOUND = 46;

    enum Mode : std::int32_t { FULL_NAV, FULL_VOR, EXP_NAV, EXP_VOR, MAP, CTR_MAP, PLAN };

    static constexpr platform::gfx::ARGB WHITE_F5 = 0xFFF5F5F5;
    static constexpr platform::gfx::ARGB WHITE = 0xFFFFFFFF;
    static constexpr platform::gfx::ARGB CYAN = 0xFF03B2F7;
    static constexpr platform::gfx::ARGB MAGENTA = 0xFFFF00FF;
    static constexpr platform::gfx::ARGB YELLOW = 0xFFFFFF00;
    static constexpr platform::gfx::ARGB RED = 0xFFFF0000;
    static constexpr platform::gfx::ARGB AMBER = 0xFFF8DF23;
    static constexpr platform::gfx::ARGB GREEN = 0xFF28FF7F;
    static constexpr platform::gfx::ARGB ORANGE = 0xFFFFA500;

    const float arcRadius = 380.0f;
    const float fullRadius = 136.0f;
    const float centredRadius = 158.0f;

    // Pens 1 to 18 (pen(n)); their dash arrays are set by the constructor.
    platform::gfx::Pen pens[18];
    const platform::gfx::Pen& pen(int n) const { return pens[n - 1]; }

    platform::gfx::SolidBrush whiteBrush{platform::gfx::Color(WHITE)};
    platform::gfx::SolidBrush cyanBrush{platform::gfx::Color(CYAN)};
    platform::gfx::SolidBrush greenBrush{platform::gfx::Color(GREEN)};
    platform::gfx::SolidBrush blackBrush{platform::gfx::Color(BLACK)};
    platform::gfx::SolidBrush redBrush{platform::gfx::Color(RED)};
    platform::gfx::SolidBrush amberBrush{platform::gfx::Color(AMBER)};
    platform::gfx::SolidBrush magentaBrush{platform::gfx::Color(MAGENTA)};
    platform::gfx::SolidBrush orangeBrush{platform::gfx::Color(ORANGE)};
    platform::gfx::SolidBrush yellowBrush{platform::gfx::Color(YELLOW)};

    // Relative to the rose centre, y down; built once by the constructor.
    platform::gfx::GraphicsPath screenShape;  // in display pixels
    platform::gfx::GraphicsPath arcRose;
    platform::gfx::GraphicsPath arcRoseNumbers;
    platform::gfx::GraphicsPath arcHeadingBox;
    platform::gfx::GraphicsPath expandedClipWedge;
    platform::gfx::GraphicsPath deviationScale;
    platform::gfx::GraphicsPath deviationScaleExpanded;
    platform::gfx::GraphicsPath glideslopeScale;
    platform::gfx::GraphicsPath vorPointer;
    platform::gfx::GraphicsPath adf1Arc;
    platform::gfx::GraphicsPath adf2Arc;
    platform::gfx::GraphicsPath fullRose;
    platform::gfx::GraphicsPath fullRoseNumbers;
    platform::gfx::GraphicsPath fullRoseMarks;
    platform::gfx::GraphicsPath fullHeadingBox;
    platform::gfx::GraphicsPath fullCourseArrow;
    platform::gfx::GraphicsPath adf1Full;
    platform::gfx::GraphicsPath adf2Full;
    platform::gfx::GraphicsPath adf1Centred;
    platform::gfx::GraphicsPath adf2Centred;
    platform::gfx::GraphicsPath centredRose;
    platform::gfx::GraphicsPath centredRoseNumbers;
    platform::gfx::GraphicsPath centredHeadingBox;

    platform::gfx::FontFamily narrow;
    platform::gfx::FontFamily arial{u"Arial"};
    platform::gfx::Font font16, font18, font20, font22, font24, font28, font30;
    platform::gfx::Font arial26, arial28;
    platform::gfx::StringFormat centred;

    EhsiNeighbours neighbours;
    std::int32_t side;

protected:
    // The selectors' click, through the aural warning unit.
    virtual void click();

private:
    struct HeadingBoxLines {
        float text, label, flag, frame;
    };
    struct Rose {
        float cx, cy, radius;
    };

    void render(platform::gfx::DeviceContext* context, bool inhibit, bool read);
    void buildPaths();
    const char* displayKey() const { return side == 2 ? "ehsi2" : "ehsi1"; }
    void stepIrsDifference(int unit, std::uint8_t& latch, double& distance, double& course) const;
    void stepMapScale();
    bool showsIrsDifference() const;  // FULL NAV, EXP NAV, MAP and CTR MAP

    // The modes.
    void drawFullVor(platform::gfx::Graphics& g);
    // What both expanded modes draw first: the turned frame, weather, range
    // arcs, the arc rose, its box and the selected heading.
    void drawExpandedBackground(platform::gfx::Graphics& g, const Rose& rose, const char* label, float direction,
                                bool valid);
    void drawExpandedVor(platform::gfx::Graphics& g);
    void drawFullNav(platform::gfx::Graphics& g);
    void drawExpandedNav(platform::gfx::Graphics& g);
    void drawMap(platform::gfx::Graphics& g);
    void drawCentredMap(platform::gfx::Graphics& g);
    void drawPlan(platform::gfx::Graphics& g);

    // The symbols the modes share.
    bool headingValid() const;
    bool navHeadingValid() const { return headingValid() && neighbours.fms.powered; }
    float displayedTrack() const;  // MAP: magnetic or true by the IRS reference; 0 without a heading
    void at(platform::gfx::Graphics& g, float x, float y, float angle = 0) const;
    void drawHeadingBox(platform::gfx::Graphics& g, const platform::gfx::GraphicsPath& box,
                        const HeadingBoxLines& lines, const char* label, float heading, bool valid);
    void drawSelectedHeading(platform::gfx::Graphics& g, const Rose& rose, float roseRotation, bool line);
    void drawHeadingPointer(platform::gfx::Graphics& g, const Rose& rose, float roseRotation);
    void drawVorCourse(platform::gfx::Graphics& g, const Rose& rose, float roseRotation, bool full);
    void drawDeviationBar(platform::gfx::Graphics& g, float dots);
    void drawGlideslope(platform::gfx::Graphics& g, float x, float y);
    void drawNavCourse(platform::gfx::Graphics& g, const Rose& rose, float roseRotation, bool full, bool valid);
    void drawArcAircraft(platform::gfx::Graphics& g, const Rose& rose);
    // The full rose with its box (from the mode's start); the arc rose; the arc's box.
    void drawFullRose(platform::gfx::Graphics& g, const Rose& rose, const char* label, float heading, bool valid);
    void drawArcRose(platform::gfx::Graphics& g, const Rose& rose, float heading);
    void drawArcHeadingBox(platform::gfx::Graphics& g, const Rose& rose, const char* label, float heading,
                           bool valid);
    void drawHeadingMarks(platform::gfx::Graphics& g, const Rose& rose, float track, bool valid, bool line);
    void drawVorTexts(platform::gfx::Graphics& g, bool valid);
    void drawFullAircraft(platform::gfx::Graphics& g, const Rose& rose);
    void drawSourceText(platform::gfx::Graphics& g, const char* text);
    void drawToFrom(platform::gfx::Graphics& g);
    void drawDme(platform::gfx::Graphics& g);
    void drawNavFrequency(platform::gfx::Graphics& g);
    void drawAdfPointers(platform::gfx::Graphics& g, const Rose& rose, const platform::gfx::GraphicsPath& first,
                         const platform::gfx::GraphicsPath& second);
    void drawGsTas(platform::gfx::Graphics& g);
    void drawWind(platform::gfx::Graphics& g);
    void drawActiveWaypoint(platform::gfx::Graphics& g);
    void drawDistance(platform::gfx::Graphics& g);
    void drawEta(platform::gfx::Graphics& g);
    void drawVnavScale(platform::gfx::Graphics& g);
    void drawIrsDifference(platform::gfx::Graphics& g);
    void drawRangeMarks(platform::gfx::Graphics& g, const Rose& rose);
    void drawRangeArcs(platform::gfx::Graphics& g, const Rose& rose);
    void drawTcasTexts(platform::gfx::Graphics& g);
    void drawWeather(platform::gfx::Graphics& g, const Rose& rose);
    void drawTraffic(platform::gfx::Graphics& g, const Rose& rose);
    void drawNavTexts(platform::gfx::Graphics& g);

    // The map: where a position falls relative to the map centre, in pixels,
    // and the layers drawn around that centre.
    struct MapFrame {
        float cx, cy;      // the map centre on the display
        float rotation;    // degrees: the true track, 0 in PLAN
    };
    platform::gfx::PointF project(const MapFrame& map, double latitude, double longitude) const;
    static bool visible(const platform::gfx::PointF& p, float bottom = 300) {
        return p.X > -230 && p.X < 230 && p.Y > -400 && p.Y < bottom;
    }
    void drawTrend(platform::gfx::Graphics& g, const MapFrame& map);
    void drawLayers(platform::gfx::Graphics& g, const MapFrame& map);
    void drawWaypoints(platform::gfx::Graphics& g, const MapFrame& map);
    void drawAirports(platform::gfx::Graphics& g, const MapFrame& map);
    void drawPlanEnds(platform::gfx::Graphics& g, const MapFrame& map);
    void drawAirport(platform::gfx::Graphics& g, const MapFrame& map, const Waypoint& airport, std::int32_t ownField);
    void drawRunway(platform::gfx::Graphics& g, const MapFrame& map, const Waypoint& runway);
    void drawNavaids(platform::gfx::Graphics& g, const MapFrame& map);
    // labelFarther: the "V2" label placed clear of a "V1" on the same line.
    void drawRadioLines(platform::gfx::Graphics& g, const MapFrame& map, const Navaid& navaid,
                        platform::gfx::PointF at, int half, bool labelFarther = false);
    // along: pixels farther from the origin than the label's usual place;
    // below: on the line's lower side on the screen instead of its upper.
    void drawLineLabel(platform::gfx::Graphics& g, const MapFrame& map, platform::gfx::PointF origin, float angle,
                       const std::u16string& label, float along = 0, bool below = false);
    // Where "V2" stands on a line "V1" labels too, clear of the station at p.
    void placeSecondRadioLabel(platform::gfx::Graphics& g, const MapFrame& map, const Navaid& navaid,
                               platform::gfx::PointF p, float angle, float& along, bool& below);
    // A course through the station tuned by hand on that receiver (1 or 2),
    // or its reciprocal: false while the FMS tunes it.
    bool manualCourse(int half, int reciprocal, int& shown) const;
    // The angle of a course's label through the station, as drawLineLabel takes it.
    static float courseLabelAngle(const MapFrame& map, const Navaid& navaid, int shown);
    void drawRoute(platform::gfx::Graphics& g, const MapFrame& map);
    void drawRoutePath(platform::gfx::Graphics& g, const MapFrame& map, const FlightPlan& plan,
                       const platform::gfx::Pen& pen);
    void drawRouteSymbols(platform::gfx::Graphics& g, const MapFrame& map, const FlightPlan& plan, bool active);
    void drawFixInfo(platform::gfx::Graphics& g, const MapFrame& map);
    void drawAltitudeArc(platform::gfx::Graphics& g);
    bool isFixInfoFix(const Waypoint& w) const;

    // Texts: the box's top-left corner at (x, y); right-aligned at x; centred
    // on x; on a box of the background colour.
    void text(platform::gfx::Graphics& g, const std::u16string& s, const platform::gfx::Font& font,
              const platform::gfx::Brush& brush, float x, float y);
    void textRight(platform::gfx::Graphics& g, const std::u16string& s, const platform::gfx::Font& font,
                   const platform::gfx::Brush& brush, float x, float y);
    void textCentred(platform::gfx::Graphics& g, const std::u16string& s, const platform::gfx::Font& font,
                     const platform::gfx::Brush& brush, float y);
    void boxedText(platform::gfx::Graphics& g, const std::u16string& s, const platform::gfx::Font& font,
                   const platform::gfx::Brush& brush, float x, float y, bool rightAligned = false);
    float textWidth(platform::gfx::Graphics& g, const std::u16string& s, const platform::gfx::Font& font);

    Aircraft* aircraft_;
};

// ASCII (and Latin-1) text as the drawing layer takes it.
std::u16string ehsiText(const char* s);
