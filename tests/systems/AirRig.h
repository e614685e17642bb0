#pragma once

#include <utility>
#include <vector>

#include "module/Aircraft.h"
#include "systems/Pneumatic.h"
#include "systems/Pressure.h"
#include "tests/systems/ElectricRig.h"

// The electrical rig with the pneumatics and the pressurisation built afresh
// and stepped on readings the test sets: what they read of the engines, the
// air data, the mechanisation, the IRS and the altimeters. The buses, the
// APU's state and the pack flows follow the real systems unless the test
// holds them.
class AirRig : public ElectricRig {
public:
    // startupMode applies to the network and both air systems (-1 builds them
    // as constructed); the APU is fed, so on the APU it keeps running.
    explicit AirRig(int startupMode = 1, std::vector<int> sounds = {}, double soundSeconds = 0.1)
        : ElectricRig(startupMode, std::move(sounds), soundSeconds) {
        fuelForApu();
        refreshTokens = true;
        delete aircraft->systems[SLOT_PNEUMATIC];
        pneumatic = new Pneumatic(aircraft);
        aircraft->systems[SLOT_PNEUMATIC] = pneumatic;
        delete aircraft->systems[SLOT_PRESSURE];
        pressure = new Pressure(aircraft);
        aircraft->systems[SLOT_PRESSURE] = pressure;
        pneumatic->startupMode = startupMode;
        if (startupMode < 0) pneumatic->startupApplied = true;
        air().onGround = true;
        air().sat = 15;
        air().soundOn = true;
        cabin().onGround = true;
        cabin().referencePressure = SEA_LEVEL_PSI;
        stepOnTestReadings(pneumatic, [this](Aircraft* a) {
            if (liveBuses)
                for (int bus = 0; bus < BUS_COUNT; ++bus) air().busPowered[bus] = electric->isBusPowered(bus);
            if (liveApu) air().apuRunning = electric->apu.state == APU_RUNNING;
            air().pressureAutoFail = pressure->isAutoFailLight();
            pneumatic->step(a);
        });
        stepOnTestReadings(pressure, [this](Aircraft* a) {
            if (liveBuses) {
                cabin().bus6 = electric->isBusPowered(AC_STANDBY_BUS);
                cabin().bus10 = electric->isBusPowered(BATTERY_BUS);
            }
            if (livePackFlows) {
                cabin().packFlowL = pneumatic->packFlowL;
                cabin().packFlowR = pneumatic->packFlowR;
            }
            pressure->step(a);
        });
    }

    static constexpr double SEA_LEVEL_PSI = 14.69595;

    PneumaticNeighbours& air() { return pneumatic->neighbours; }
    PressureNeighbours& cabin() { return pressure->neighbours; }

    // Engine e (1 or 2) burning at an N1.
    void engine(int e, bool burning, float n1 = 0) {
        air().engineBurning[e - 1] = burning;
        air().n1[e - 1] = n1;
    }
    void inFlight(double ias = 250) {
        air().onGround = cabin().onGround = false;
        air().ias = ias;
    }

    Pneumatic* pneumatic = nullptr;
    Pressure* pressure = nullptr;
    bool liveBuses = true;
    bool liveApu = true;
    bool livePackFlows = true;

};
