#include <gtest/gtest.h>

#include "systems/EicasDau.h"
#include "tests/systems/SystemsRig.h"

namespace {

// Both engines running on their generators: every bus powered, both systems
// at 3000 psi from the start. The hydraulics step before the network (slot 9)
// and system A before B, so what those change reaches them a tick later.
class Hydraulics : public SystemsRig {
public:
    Hydraulics() : SystemsRig(2, true) {
        for (int n = 1; n <= 2; ++n) sim().setAircraftVar(250, n, 100);
        runFor(0.2);
    }
    // Uneven frames for about that long; the module time they took.
    double uneven(double seconds, unsigned seed) {
        const std::int32_t from = now();
        runUneven(seconds, seed);
        return (now() - from) / 1000.0;
    }
};

}  // namespace

TEST(HydraulicPressure, PumpsSetTheirRatesWhateverTheFrames) {
    Hydraulics rig;
    Hydraulic& a = rig.hydraulic(1);
    ASSERT_EQ(a.getPressure(), 3000.0f);
    ASSERT_TRUE(a.isElectricPumpOn());

    // Engine pump off: the electric pump lets 3000 down at 100 psi/s to 2900.
    a.toggleEnginePump();
    double t = rig.uneven(0.6, 1);
    EXPECT_NEAR(a.getPressure(), 3000 - 100 * t, 0.01);
    rig.uneven(1, 2);
    EXPECT_EQ(a.getPressure(), 2900.0f);

    // From nothing the electric pump alone climbs at 400 psi/s and holds 2900.
    a.pressure = 0;
    t = rig.uneven(5, 3);
    EXPECT_NEAR(a.getPressure(), 400 * t, 0.05);
    rig.uneven(3, 4);
    EXPECT_EQ(a.getPressure(), 2900.0f);

    // The engine pump takes it to 3000 at 300 psi/s.
    a.toggleEnginePump();
    t = rig.uneven(0.2, 5);
    EXPECT_NEAR(a.getPressure(), 2900 + 300 * t, 0.01);
    rig.uneven(1, 6);
    EXPECT_EQ(a.getPressure(), 3000.0f);

    // No pump: 50 psi/s, 60 s from 3000 to nothing.
    a.toggleEnginePump();
    a.toggleElectricPump();
    t = rig.uneven(30, 7);
    EXPECT_NEAR(a.getPressure(), 3000 - 50 * t, 0.05);
    rig.uneven(31, 8);
    EXPECT_EQ(a.getPressure(), 0.0f);

    rig.tick(0);  // a paused frame changes nothing
    EXPECT_EQ(a.getPressure(), 0.0f);
    EXPECT_TRUE(a.isPressureLow());
}

// The electric pump's let-down stops at its own 2900 psi however long the
// frame: one long frame must not take it below (the engine display and the
// reversers read it).
TEST(HydraulicPressure, TheElectricPumpsLetDownStopsAt2900InAnyFrame) {
    const struct {
        int frameMs;
        float pressure;
    } rows[] = {{500, 2950}, {1000, 2900}, {1500, 2900}, {29000, 2900}, {30000, 2900}, {120000, 2900}};
    for (const auto& r : rows) {
        Hydraulics rig;
        Hydraulic& a = rig.hydraulic(1);
        ASSERT_EQ(a.getPressure(), 3000.0f);
        a.toggleEnginePump();
        rig.tick(r.frameMs);
        EXPECT_FLOAT_EQ(a.getPressure(), r.pressure) << r.frameMs << " ms";
        EXPECT_FALSE(a.isPressureLow()) << r.frameMs << " ms";
    }
}

TEST(HydraulicPressure, StartupModes) {
    struct Row {
        int mode;
        bool burning;
        float pressure;
        bool electricPumpOn;
    } rows[] = {
        {0, false, 0, false},
        {0, true, 0, false},  // from 0 the engine pump builds it up
        {2, true, 3000, true},
        {2, false, 0, true},
    };
    for (const Row& r : rows) {
        SystemsRig rig(r.mode, r.burning);  // the first tick and one more
        EXPECT_NEAR(rig.hydraulic(2).getPressure(), r.pressure, 300 * 0.1) << r.mode << " " << r.burning;
        EXPECT_TRUE(rig.hydraulic(2).isEnginePumpOn());
        EXPECT_EQ(rig.hydraulic(2).isElectricPumpOn(), r.electricPumpOn) << r.mode;
    }
}

TEST(HydraulicLights, LowPressureLightsAndTheCaution) {
    Hydraulics rig;
    Hydraulic& a = rig.hydraulic(1);
    Hydraulic& b = rig.hydraulic(2);
    EicasDau& dau = *rig.aircraft->eicasDau();
    EXPECT_FALSE(a.isEnginePumpLowPressure());
    EXPECT_FALSE(a.isElectricPumpLowPressure());
    EXPECT_FALSE(dau.getCaution(7));

    // The engine pump's light needs no pressure reading: only its engine and switch.
    rig.sim().setAircraftVar(264, 2, 0);
    rig.tick();
    EXPECT_TRUE(b.isEnginePumpLowPressure());
    EXPECT_GT(b.getPressure(), 2800.0f);
    rig.tick();
    EXPECT_TRUE(dau.getCaution(7)) << "system A reports B's pump too";
    rig.sim().setAircraftVar(264, 2, 1);
    rig.runFor(0.1);
    EXPECT_FALSE(dau.getCaution(7));

    // The electric pump's: switched off at once; switched on, below 1300 psi.
    a.toggleElectricPump();
    rig.tick();
    EXPECT_TRUE(a.isElectricPumpLowPressure());
    a.toggleElectricPump();
    a.pressure = 1200;
    a.toggleEnginePump();
    rig.tick();
    EXPECT_TRUE(a.isElectricPumpLowPressure());
    rig.runFor(0.5);
    EXPECT_FALSE(a.isElectricPumpLowPressure()) << "1400 psi now";
    EXPECT_TRUE(a.isEnginePumpLowPressure());

    // Without bus 12 the lights are dark; the caution still follows the pumps.
    rig.electric().battery.setConnected(false);
    rig.runFor(0.1);
    ASSERT_FALSE(rig.electric().isBusPowered(SWITCHED_HOT_BATTERY_BUS));
    EXPECT_FALSE(a.isEnginePumpLowPressure());
    EXPECT_TRUE(a.enginePumpNotDelivering);
    EXPECT_TRUE(dau.getCaution(7));
}

TEST(HydraulicElectrics, ElectricPumpDrawsFromItsBusAndQuantityIsRead) {
    Hydraulics rig;
    rig.sim().setAircraftVar(250, 1, 87.5);
    rig.tick();
    ElectricalLoads loads{};
    rig.hydraulic(1).addElectricalLoad(rig.aircraft, loads);
    rig.hydraulic(2).addElectricalLoad(rig.aircraft, loads);
    EXPECT_EQ(loads.bus[AC_TRANSFER_BUS_2], 15.0f) << "system A on bus 5";
    EXPECT_EQ(loads.bus[AC_TRANSFER_BUS_1], 15.0f) << "system B on bus 4";
    EXPECT_FLOAT_EQ(rig.hydraulic(1).getQuantityFraction(), 0.875f);
    EXPECT_TRUE(rig.hydraulic(1).lowQuantity);
    EXPECT_FALSE(rig.hydraulic(2).lowQuantity);

    // Without its bus the pump neither draws nor delivers.
    rig.electric().setGen1Switch(1);
    rig.electric().setGen2Switch(1);
    rig.runFor(0.1);
    ASSERT_FALSE(rig.electric().isBusPowered(AC_TRANSFER_BUS_2));
    EXPECT_FALSE(rig.hydraulic(1).electricPumpPowered);
    loads = ElectricalLoads{};
    rig.hydraulic(1).addElectricalLoad(rig.aircraft, loads);
    EXPECT_EQ(loads.bus[AC_TRANSFER_BUS_2], 0.0f);
}
