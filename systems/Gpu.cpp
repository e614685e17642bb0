/*
 * Models a ground power unit. It is ready 60 s after being requested while braked, stopped on the
 * ground and with no engine burning, and stays ready up to 20 s after those conditions end on the
 * ground through an engine start or brake release. Voltage goes up on becoming ready and down on
 * losing it. The contactor cannot close unless the battery is connected.
 */
#include "systems/Gpu.h"

#include "core/Elapsed.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "platform/os/Random.h"
#include "systems/Electric.h"

Gpu::Gpu(Electric* owner) : PowerSource(owner) {}

bool Gpu::isPowerReady() { return ready; }
void Gpu::setAvailable() { requested = true; }
void Gpu::clearAvailable() { requested = false; }

bool Gpu::isAvailable() { return voltage >= 100.0f; }

void Gpu::setConnected(bool on) {
    // The ground power contactor only closes with the battery on line.
    if (on && !(owner && owner->battery.connected)) return;
    PowerSource::setConnected(on);
}

void Gpu::update(Aircraft* aircraft) {
    // Nothing runs until the owner is initialised.
    if (!owner || !owner->initialised) return;
    const PowerNeighbours& n = owner->neighbours;
    const std::int32_t now = aircraft->getTime();
    const bool engineBurning = n.engineBurning[0] || n.engineBurning[1];

    readyLast = ready;
    const bool wasMet = conditionsMet;
    conditionsMet = n.parkingBrake > 0 && n.onGround && n.groundSpeed < 3.0 && !engineBurning && requested;
    if (conditionsMet && !wasMet) metTime = now;
    // Only an end on the ground by engine start or brake release starts the 20-second grace.
    if (!conditionsMet && wasMet && n.onGround && (engineBurning || !(n.parkingBrake > 0))) endTime = now;

    // E.g. conditions met at 0 ms make it ready at 60000 ms.
    ready = (conditionsMet && elapsedMs(now, metTime) >= 60000) ||
            (!conditionsMet && elapsedMs(now, endTime) <= 20000);
    // Rolling at 3 kt or more on the ground cancels even the grace.
    if (n.onGround && n.groundSpeed >= 3.0) ready = false;

    // On becoming ready: 110 plus randomUpTo(10) volts.
    if (ready && !readyLast) voltage = float(110 + platform::os::randomUpTo(10));
    if (!ready && readyLast) voltage = 0;
}

void Gpu::saveState(FlightFileContext* context) {
    saveBase(context, "gpuDataBase");
    saveRecord<GpuRecord>(context, ELECTRIC_SECTION, "gpuData", *this);
}

void Gpu::loadState(FlightFileContext* context) {
    loadBase(context, "gpuDataBase");
    loadRecord<GpuRecord>(context, ELECTRIC_SECTION, "gpuData", *this);
}
