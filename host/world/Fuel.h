#pragma once

#include <cstdint>

#include "platform/sim/SimTypes.h"

namespace host {

// The simulator's fuel: the tank quantities of the aircraft data (pounds) are
// the store; each engine burns its fuel flow from the tanks its selector
// names.
class Fuel {
public:
    enum Tank { TANK1, TANK2, CENTRE, TANK_COUNT };
    enum Selector { ALL = 1, LEFT = 2, RIGHT = 3, LEFT_AUX = 4, RIGHT_AUX = 5, CENTRE_TANK = 6 };
    static constexpr double kPoundsPerGallon = 6.7;
    static constexpr double kCapacity[TANK_COUNT] = {10043, 10043, 15497};  // lb

    explicit Fuel(SimAircraftData& data) : data_(data) {}

    int selector[2] = {ALL, ALL};  // variable 388, engines 1 and 2

    // Carries out a tank-selector event; false when the event is not one.
    bool keyEvent(std::uint32_t event);
    bool available(int engine) const;
    // Burns an engine's flow (lb/h) for dt seconds from its selected tanks.
    void burn(int engine, double poundsPerHour, double dt);

    double& quantity(Tank tank);
    double quantity(Tank tank) const { return const_cast<Fuel*>(this)->quantity(tank); }
    double gallons(Tank tank) const { return quantity(tank) / kPoundsPerGallon; }
    double levelPercent(Tank tank) const { return 100 * quantity(tank) / kCapacity[tank]; }

private:
    // The tanks a selector draws from, as a mask of 1 << Tank.
    static unsigned tanksOf(int selector);

    SimAircraftData& data_;
};

}  // namespace host
