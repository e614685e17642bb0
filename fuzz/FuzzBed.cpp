#include "fuzz/FuzzBed.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "fms/FmsStatics.h"
#include "tests/support/FmsSetup.h"
#include "tests/support/RouteBuilder.h"

namespace {

std::unique_ptr<TestBed>& bedHolder() {
    static std::unique_ptr<TestBed> bed;
    return bed;
}

TestBed* forgottenBed = nullptr;

// A fuzzer ends with exit(): the statics the module and the platform made on
// the way (the simulator folder's path, the drawing layer's tokens) may be
// gone before the bed would shut the module down, so at exit the bed is left
// alive, still reachable, and only its folder is removed.
void forgetSharedBed() {
    std::unique_ptr<TestBed>& bed = bedHolder();
    if (!bed) return;
    std::error_code ec;
    std::filesystem::remove_all(bed->folder().path(), ec);
    forgottenBed = bed.release();
}

}  // namespace

TestBed& sharedBed() {
    std::unique_ptr<TestBed>& bed = bedHolder();
    if (bed) return *bed;
    bed = std::make_unique<TestBed>();
    static const bool forgottenAtExit = std::atexit(forgetSharedBed) == 0;
    (void)forgottenAtExit;
    bed->sim().mcpKit().setProduct(0x64);
    bed->inAir(250, 5000, 0);
    bed->start().runFor(0.5);
    Aircraft& aircraft = *bed->aircraft();
    Fms& fms = *aircraft.fms();
    fmsPosition.latitude = 47.0;
    fmsPosition.longitude = 8.0;
    fmsPosition.valid = 1;
    RouteBuilder(fms).origin("XALP").runway("27L").destination("XBRV").fixes({"ADLOX", "BEREK"}).activate().exec();
    completePerfInit(&aircraft, {50, 9000, 5000});
    bed->runFor(0.2);
    return *bed;
}

Aircraft& sharedAircraft() { return *sharedBed().aircraft(); }
Fms& sharedFms() { return *sharedAircraft().fms(); }

void releaseSharedBed() { bedHolder().reset(); }
