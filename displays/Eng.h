#pragma once

#include "displays/PanelElement.h"

class Aircraft;

// The engine instruments' moving parts: the pointers of both engines' dials
// and of the two hydraulic pressure gauges, drawn over the panel gauge's own
// dial faces. Each pointer is three short dashes along the radius at the
// angle its value takes, the value quantised to the dial's steps.
class Eng : public PanelElement {
public:
    Eng() = default;
    ~Eng() override = default;

    // IPanelElement
    void update(Aircraft* aircraft) override;
    void loadSettings(Aircraft* aircraft) override;
    void draw(platform::gfx::DeviceContext* context, int unused1, int unused2, bool inhibit) override;
    void updatePower(Aircraft* aircraft) override;

    // Pointer kinds: where along the radius their dashes stand.
    enum class Pointer { Coarse, Fine, Small, Limit };
    // A dial: its range, the angles of its ends (degrees clockwise from the
    // screen's x axis) and its number of steps.
    struct Dial {
        float min, max;
        float fromAngle, toAngle;
        int steps;
        Pointer pointer;
    };
    // The step a value takes on the dial: limited to the range (a value that
    // is not a number at the minimum), rounded to the nearest step, halves up.
    static int step(const Dial& dial, float value);
    static float stepAngle(const Dial& dial, int step);
    // The hydraulic gauge's non-linear scale: psi to a dial position, 54..306.
    static float hydraulicDialPosition(float psi);

    static constexpr Dial N1{0, 120, -43, 223, 80, Pointer::Fine};
    static constexpr Dial N1_LIMIT{0, 120, -43, 223, 80, Pointer::Limit};
    static constexpr Dial EGT{0, 1100, -50, 220, 80, Pointer::Coarse};
    static constexpr Dial N2{0, 120, -43, 223, 80, Pointer::Coarse};
    static constexpr Dial FUEL_FLOW_KG{0, 6, -45, 225, 80, Pointer::Coarse};
    static constexpr Dial FUEL_FLOW_LB{0, 12, -45, 225, 80, Pointer::Coarse};
    static constexpr Dial OIL_PRESSURE{0, 100, 52, 308, 30, Pointer::Small};
    static constexpr Dial OIL_TEMPERATURE{-50, 200, 52, 308, 30, Pointer::Small};
    static constexpr Dial VIBRATION{0, 5, 54, 306, 30, Pointer::Small};
    static constexpr Dial HYDRAULIC{54, 306, 54, 306, 30, Pointer::Small};

    // Dial centres: the left dial of each pair is engine 1's (hydraulic
    // system A's), the right engine 2's (system B's).
    static constexpr platform::gfx::PointF N1_CENTRES[2] = {{76, 129}, {174, 129}};
    static constexpr platform::gfx::PointF EGT_CENTRES[2] = {{76, 223}, {174, 223}};
    static constexpr platform::gfx::PointF N2_CENTRES[2] = {{76, 317}, {174, 317}};
    static constexpr platform::gfx::PointF FUEL_FLOW_CENTRES[2] = {{76, 401}, {174, 401}};
    static constexpr platform::gfx::PointF OIL_PRESSURE_CENTRES[2] = {{321, 103}, {399, 103}};
    static constexpr platform::gfx::PointF OIL_TEMPERATURE_CENTRES[2] = {{321, 183}, {399, 183}};
    static constexpr platform::gfx::PointF VIBRATION_CENTRES[2] = {{321, 287}, {398, 287}};
    static constexpr platform::gfx::PointF HYDRAULIC_CENTRES[2] = {{321, 369}, {398, 369}};

    static constexpr platform::gfx::ARGB POINTER_COLOUR = 0xFFECFF7D;
    static constexpr platform::gfx::ARGB LIMIT_COLOUR = 0xFFFFD04F;
    static constexpr float WIDTH = 459.0f;
    static constexpr float HEIGHT = 485.0f;
    static constexpr const char* DISPLAY_KEY = "eis";

    platform::gfx::Pen pointerPen{platform::gfx::Color(POINTER_COLOUR), 2.0f};
    platform::gfx::Pen limitPen{platform::gfx::Color(LIMIT_COLOUR), 2.0f};
    // The aircraft whose engines and hydraulic systems the pointers show,
    // from the last update.
    Aircraft* aircraft = nullptr;

private:
    void drawPointer(platform::gfx::Graphics& graphics, const Dial& dial, platform::gfx::PointF centre, float value);
    void drawDashes(platform::gfx::Graphics& graphics, const platform::gfx::Pen& pen, platform::gfx::PointF centre,
                    float angle, const float (*dashes)[2], int count);
};
