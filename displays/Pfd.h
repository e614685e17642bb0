#pragma once

#include <cstdint>

#include "core/Interpolator2D.h"
#include "displays/IPfd.h"
#include "displays/PanelElement.h"
#include "module/FmsGuidanceValues.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesPfd.h"

class Aircraft;

// What an attitude display reads of its neighbours, gathered at the top of
// each update and of each draw; the steps after it read only this.
struct PfdNeighbours {
    std::int32_t now = 0;  // module time, ms
    IrsReading irs;        // the unit this side uses
    AirDataReading air;
    float radioAltitude = 0;             // ft
    int displayedRadioAltitude = 0;      // ft, rounded as the indicator shows it
    bool radioAltimeterPowered = false;  // this side's indicator
    NavReceiverReading nav;              // this side's receiver
    FlightModeReading modes;
    bool onGround = true;
    bool simulatorFlag = false;  // the sampled aircraft variable 572
    float flapAngle = 0;         // degrees
    bool annunciatorPower = false;
    TakeoffSpeeds takeoff;  // the FMS's selected V-speeds, 0 while none
    int vref = 0;           // kt, 0 none
    VnavPathValues vnav;
    float vnavMachCas = 0;  // kt: the VNAV target Mach at the barometric altitude
    TcasAdvisoryReading tcas;
};

// The attitude display of one pilot (side 1 the captain's): the sphere with
// its ladder, roll scale and aircraft symbol, director bars, pitch limit,
// collision-avoidance pitch cues, localizer and glide-slope scales with the
// rising runway, radio altitude and decision height, the airspeed tape and
// the mode annunciations, in a 460 x 360 gauge. It keeps the decision height
// the pilot sets and its alert.
class Pfd : public PanelElement, public IPfd {
public:
    Pfd(Aircraft* aircraft, int side);
    ~Pfd() override;

    // IPanelElement
    void update(Aircraft* aircraft) override;
    void loadSettings(Aircraft* aircraft) override;
    void draw(platform::gfx::DeviceContext* context, int unused1, int unused2, bool inhibit) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void updatePower(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IPfd
    std::int32_t getDecisionHeight() override { return decisionHeight; }
    void adjustDecisionHeight(std::int32_t delta) override;
    bool resetDecisionHeightAlert() override;

    // The update and the draw in halves: what the neighbours show, then the
    // display's own step, or its picture, on those readings.
    void readNeighbours(Aircraft* aircraft);
    void step();
    void drawOnReadings(platform::gfx::DeviceContext* context, bool inhibit);
    // What a draw steps besides its picture, on the readings: the approach
    // scales' deviation alerts and the localizer's expansion, and the speed
    // trend's latch, each as the picture would step it. A draw without a
    // device context does this alone.
    void stepDrawnState();

    // The picture's three parts, each from an untransformed, unclipped Graphics.
    void drawAttitude(platform::gfx::Graphics& g);
    void drawSpeedTape(platform::gfx::Graphics& g);
    void drawModes(platform::gfx::Graphics& g);

    static constexpr float WIDTH = 460.0f;  // what the dim overlay covers
    static constexpr float HEIGHT = 360.0f;
    static constexpr float CX = 234.0f;  // the sphere's centre
    static constexpr float CY = 190.0f;
    static constexpr float TX = 87.0f;  // the speed tape's reference point
    static constexpr float TY = 190.0f;
    static constexpr const char* SECTION = "737.EADI";
    static constexpr std::int32_t MIN_DECISION_HEIGHT = -20;
    static constexpr std::int32_t MAX_DECISION_HEIGHT = 999;
    static constexpr std::int32_t INITIAL_DECISION_HEIGHT = 200;

    static constexpr platform::gfx::ARGB LINE_WHITE = 0xFFF5F5F5;
    static constexpr platform::gfx::ARGB WHITE = 0xFFFFFFFF;
    static constexpr platform::gfx::ARGB CYAN = 0xFF00FFFF;
    static constexpr platform::gfx::ARGB MAGENTA = 0xFFFF00FF;
    static constexpr platform::gfx::ARGB YELLOW = 0xFFFFFF00;
    static constexpr platform::gfx::ARGB RED = 0xFFFF0000;
    static constexpr platform::gfx::ARGB AMBER = 0xFFF8DF23;
    static constexpr platform::gfx::ARGB GREEN = 0xFF28FF7F;
    static constexpr platform::gfx::ARGB ORANGE = 0xFFFFA500;
    static constexpr platform::gfx::ARGB SKY = 0xFF005096;  // the hatches' two colours each
    static constexpr platform::gfx::ARGB SKY_LIGHT = 0xFF005DA5;
    static constexpr platform::gfx::ARGB GROUND = 0xFF543900;
    static constexpr platform::gfx::ARGB GROUND_LIGHT = 0xFF683C00;

    float pitchScale = 58.0f;  // pixels per 10 degrees of pitch
    std::int32_t decisionHeight = INITIAL_DECISION_HEIGHT;  // ft, negative: none set
    bool dhAlert = false;
    bool dhArmed = false;
    bool wasOnGround = false;
    bool raDialMode = false;  // the radio altitude shows as a dial below 1000 ft
    float lastRadioAltitude = 0;

    platform::gfx::Pen whiteWidePen{platform::gfx::Color(LINE_WHITE), 2.5f};
    platform::gfx::Pen whitePen{platform::gfx::Color(LINE_WHITE), 2.0f};
    platform::gfx::Pen cyanPen{platform::gfx::Color(CYAN), 2.0f};
    platform::gfx::Pen magentaPen{platform::gfx::Color(MAGENTA), 2.0f};
    platform::gfx::Pen magentaWidePen{platform::gfx::Color(MAGENTA), 2.5f};
    platform::gfx::Pen directorPen{platform::gfx::Color(MAGENTA), 4.0f};
    platform::gfx::Pen yellowPen{platform::gfx::Color(YELLOW), 2.0f};
    platform::gfx::Pen redThinPen{platform::gfx::Color(RED), 1.0f};
    platform::gfx::Pen redPen{platform::gfx::Color(RED), 2.0f};
    platform::gfx::Pen amberPen{platform::gfx::Color(AMBER), 2.0f};
    platform::gfx::Pen greenPen{platform::gfx::Color(GREEN), 2.0f};

    platform::gfx::SolidBrush whiteBrush{platform::gfx::Color(WHITE)};
    platform::gfx::SolidBrush cyanBrush{platform::gfx::Color(CYAN)};
    platform::gfx::SolidBrush greenBrush{platform::gfx::Color(GREEN)};
    platform::gfx::SolidBrush blackBrush{platform::gfx::Color(BLACK)};
    platform::gfx::SolidBrush redBrush{platform::gfx::Color(RED)};
    platform::gfx::SolidBrush amberBrush{platform::gfx::Color(AMBER)};
    platform::gfx::SolidBrush magentaBrush{platform::gfx::Color(MAGENTA)};
    platform::gfx::SolidBrush orangeBrush{platform::gfx::Color(ORANGE)};
    platform::gfx::SolidBrush yellowBrush{platform::gfx::Color(YELLOW)};

    // At C: built at the first update, the background shape in the constructor.
    platform::gfx::GraphicsPath attitudeCircle;
    platform::gfx::GraphicsPath rollScale;
    platform::gfx::GraphicsPath ladderLines;
    platform::gfx::GraphicsPath ladderLabels;
    platform::gfx::GraphicsPath aircraftSymbol;
    platform::gfx::GraphicsPath speedBox;  // in display pixels
    platform::gfx::GraphicsPath pitchLimitIndicator;
    platform::gfx::GraphicsPath backgroundShape;
    // The sphere: the circle cut off 112 px left and right of C.
    platform::gfx::Region attitudeClip;
    std::int32_t ellipseBox[4] = {-130, -130, 260, 260};
    std::int32_t skyRect[4] = {-200, -650, 400, 650};
    std::int32_t groundRect[4] = {-200, 0, 400, 650};
    platform::gfx::HatchBrush skyBrush{platform::gfx::HatchStyle50Percent, platform::gfx::Color(SKY),
                                       platform::gfx::Color(SKY_LIGHT)};
    platform::gfx::HatchBrush groundBrush{platform::gfx::HatchStyle50Percent, platform::gfx::Color(GROUND),
                                          platform::gfx::Color(GROUND_LIGHT)};
    platform::gfx::FontFamily narrow;
    platform::gfx::Font font16;
    platform::gfx::Font font18;
    platform::gfx::Font font20;
    platform::gfx::Font font22;
    platform::gfx::Font font24;
    platform::gfx::Font font28;
    platform::gfx::StringFormat textFormat;

    PfdNeighbours neighbours;
    std::int32_t side;
    bool showMach = false;
    bool trendShown = false;
    bool locExpanded = false;
    bool locAlertArmed = false;
    bool gsAlertArmed = false;
    bool locAlertOn = false;
    bool gsAlertOn = false;
    std::int32_t locArmTime = 0;
    std::int32_t gsArmTime = 0;
    // ft/min of vertical speed per degree of pitch, by barometric altitude.
    Interpolator2D vsPerDegree;

    // The deviation scales' alerts and the localizer's expansion, once a draw,
    // on the deviation in dots and the radio altitude (ft) each scale takes.
    void stepLocalizerAlert(float dots, float radioAltitude);
    void stepGlideslopeAlert(float dots, float radioAltitude);
    // Each scale's step on the readings when the picture shows it (false
    // when not): its deviation in dots, the localizer's radio altitude (ft).
    bool stepLocalizerScale(float& dots, float& radioAltitude);
    bool stepGlideslopeScale(float& dots);
    // The speed trend's latch when the tape shows it; whether the vector shows.
    bool stepTrend();

private:
    // Both alerts arm on the ILS captured below 1500 ft with the side's radio
    // altimeter, stamped with the module time when they arm.
    void armDeviationAlert(bool& armed, std::int32_t& armTime, float radioAltitude) const;
    bool ilsCaptured() const;  // G/S and VOR/LOC engaged
    struct DecisionHeightKey;
    // The frame and the three parts; read: the neighbours first.
    void render(platform::gfx::DeviceContext* context, bool inhibit, bool read);
    void buildPaths();
    void stepDecisionHeightAlert();
    void stepRadioAltitudeDial();
    const char* displayKey() const { return side == 2 ? "eadi2" : "eadi1"; }
    int sideIndex() const { return side == 2 ? 1 : 0; }  // into the readings' per-side pairs

    // Attitude parts, at C unless said.
    void drawSphere(platform::gfx::Graphics& g, float pitch, float roll);
    void drawPitchLimit(platform::gfx::Graphics& g, float pitch);
    void drawTcasCues(platform::gfx::Graphics& g);
    void drawDirectorBars(platform::gfx::Graphics& g, float pitch, float roll);
    void drawLocalizer(platform::gfx::Graphics& g);
    void drawGlideslope(platform::gfx::Graphics& g);  // at (409, 190)
    void drawRadioAltitude(platform::gfx::Graphics& g);
    void drawRadioAltitudeDial(platform::gfx::Graphics& g, float radioAltitude);
    // Speed tape parts, at T.
    void drawUpperLimits(platform::gfx::Graphics& g, float s, float upper, float lower);
    void drawScale(platform::gfx::Graphics& g, float s);
    void drawSpeedReadout(platform::gfx::Graphics& g, float s);
    void drawLowerLimits(platform::gfx::Graphics& g, float s, float manoeuvre);
    void drawTrend(platform::gfx::Graphics& g);
    void drawSpeedMarkers(platform::gfx::Graphics& g, float s);
    void drawMachAndGroundSpeed(platform::gfx::Graphics& g);
    // Mode annunciation parts.
    void drawColumn(platform::gfx::Graphics& g, const char* text, float x0, float width, float y,
                    const platform::gfx::Font& font, const platform::gfx::Brush& brush);
    void drawAutopilotStatus(platform::gfx::Graphics& g);
    bool recent(std::int32_t changeTime) const;

    // ASCII text with its box's top-left corner at (x, y), and its measured width.
    void text(platform::gfx::Graphics& g, const char* s, const platform::gfx::Font& font,
              const platform::gfx::Brush& brush, float x, float y);
    float textWidth(platform::gfx::Graphics& g, const char* s, const platform::gfx::Font& font);

    Aircraft* aircraft_;
};
