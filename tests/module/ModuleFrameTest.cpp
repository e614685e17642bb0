/*
 * Tests the module's frame: its exported linkage and import records, initialisation and shutdown
 * counting with the private heap, and the timer that turns the simulator's clock and tick counter
 * into frame time. Further tests cover the first tick's initialisation work, the token table
 * refresh and the shutdown of the drawing library. Each TestBed attaches the module to a simulated
 * host. start sends the start notification, and frame or runFor advance the simulator's clock and
 * fire the module's timer. Most checks therefore read the Aircraft's fields after some ticks, with
 * clock values in whole milliseconds kept modulo 2^32.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/Elapsed.h"
#include "module/Aircraft.h"
#include "module/FsTokensReader.h"
#include "module/ModuleGlobals.h"
#include "module/SimAccess.h"
#include "platform/gfx/Gdiplus.h"
#include "platform/gfx/Image.h"
#include "platform/os/Heap.h"
#include "platform/os/Modules.h"
#include "tests/support/TestBed.h"
#include "variant/Variant.h"

TEST(Linkage, ExportsTheModuleRecord) {
    EXPECT_EQ(Linkage.moduleId, 0xAF01u);
    EXPECT_NE(Linkage.moduleInit, nullptr);
    EXPECT_NE(Linkage.moduleDeinit, nullptr);
    EXPECT_EQ(Linkage.flags, 0u);
    EXPECT_EQ(Linkage.status, 0u);
    EXPECT_EQ(Linkage.version, 0x900u);
    EXPECT_NE(Linkage.getAircraft, nullptr);
}

TEST(Linkage, ImportTableAsksForTheSimulatorTablesInOrder) {
    const std::uint32_t expected[] = {0x0F, 0x1C, 0x17, 0x2C, 0x0D, 0x01, 0x03,
                                      0x27, 0x0A, 0x19, 0x10, 0x14, 0x23, 0x02, 0};
    // The expected list includes the trailing 0 entry, so the table size counts the terminator
    // too.
    ASSERT_EQ(std::size(expected), std::size_t(IMPORT_TABLE_SIZE));
    for (int i = 0; i < IMPORT_TABLE_SIZE; ++i) EXPECT_EQ(ImportTable[i].moduleId, expected[i]) << "entry " << i;
}

TEST(Linkage, HostFillsEveryImportEntryBeforeInit) {
    TestBed bed;
    // Every entry but the last is filled by the host when a TestBed attaches the module; the final
    // 0 entry keeps a null table.
    for (int i = 0; i < IMPORT_TABLE_SIZE - 1; ++i) EXPECT_NE(ImportTable[i].table, nullptr) << "entry " << i;
    EXPECT_EQ(ImportTable[IMPORT_TABLE_SIZE - 1].table, nullptr);
}

TEST(ModuleInit, InitialisationsShareOneAircraftAndHeap) {
    TestBed bed;
    Aircraft* first = bed.aircraft();
    ASSERT_NE(first, nullptr);
    // Attaching again runs moduleInit a second time on the already initialised module.
    bed.sim().attach(bed.sim().module());  // a second initialisation
    EXPECT_EQ(bed.aircraft(), first);
    EXPECT_EQ(g_moduleInitCount, 2);
    // Both initialisations share one private heap rather than creating a second.
    EXPECT_EQ(platform::os::heapsAlive(), 1);

    bed.sim().detach();
    // Shutdown is counted, so only the last of two detaches destroys the aircraft and the heap.
    EXPECT_EQ(bed.aircraft(), first) << "one shutdown of two must keep the aircraft";
    bed.detach();
    EXPECT_EQ(bed.sim().aircraft(), nullptr);
    EXPECT_EQ(g_privateHeap, nullptr);
    EXPECT_EQ(platform::os::heapsAlive(), 0);
}

TEST(ModuleInit, TheModuleIsFoundByItsFileNameWhileInitialised) {
    const char* name = currentVariant().moduleFileName;
    TestBed bed;
    // The handle is looked up by the build's own file name, which currentVariant gives.
    const platform::os::ModuleHandle module = platform::os::moduleHandle(name);
    ASSERT_NE(module, 0u);
    // Loading a bitmap resource through the handle shows that it refers to this module.
    EXPECT_EQ(platform::gfx::Bitmap::FromResource(module, 1008)->GetWidth(), 260u) << "its bitmap resource";
    bed.sim().attach(bed.sim().module());
    bed.sim().detach();
    EXPECT_EQ(platform::os::moduleHandle(name), module) << "one shutdown of two keeps it loaded";
    bed.detach();
    EXPECT_EQ(platform::os::moduleHandle(name), 0u);
}

TEST(ModuleInit, ExtraShutdownDoesNotDriveTheCountNegative) {
    TestBed bed;
    bed.detach();
    // The count is already 0 here; this extra shutdown must leave it at 0, or the next
    // initialisation would not count as the first.
    Linkage.moduleDeinit();  // one more than there were initialisations
    EXPECT_EQ(g_moduleInitCount, 0);
    Linkage.moduleInit();
    EXPECT_NE(Linkage.getAircraft(), nullptr) << "a later initialisation creates the root object again";
    EXPECT_EQ(g_moduleInitCount, 1);
    Linkage.moduleDeinit();
    EXPECT_EQ(Linkage.getAircraft(), nullptr);
    EXPECT_EQ(platform::os::heapsAlive(), 0);
}

TEST(ModuleInit, AircraftLivesZeroFilledOnThePrivateHeapAndShutdownFreesIt) {
    TestBed bed;
    // The aircraft's block is on the private heap, so at least sizeof(Aircraft) bytes are in use
    // there right after initialisation.
    EXPECT_GT(platform::os::heapBytesInUse(g_privateHeap), sizeof(Aircraft) - 1);
    bed.start().runFor(1);
    EXPECT_TRUE(bed.aircraft()->initialised);
    bed.detach();
    EXPECT_EQ(platform::os::heapsAlive(), 0);
    // A count of 0 means shutdown freed every block before destroying the heap, rather than
    // relying on the destroy.
    EXPECT_EQ(platform::os::heapBlocksAtLastDestroy(), 0u) << "the shutdown returned every block itself";

    // What a heap still held when it was destroyed is recorded.
    platform::os::Heap* heap = platform::os::heapCreate(0, 0);
    // Three blocks allocated and one freed leave two, which the destroy must report.
    platform::os::heapAlloc(heap, 16);
    platform::os::heapFree(heap, platform::os::heapAlloc(heap, 8));
    platform::os::heapAlloc(heap, 32);
    platform::os::heapDestroy(heap);
    EXPECT_EQ(platform::os::heapBlocksAtLastDestroy(), 2u);
}

TEST(PrivateHeap, BlocksAreZeroFilledAndNullOnFailure) {
    TestBed bed;
    auto* block = static_cast<unsigned char*>(operatorNewPrivateHeap(4096));
    ASSERT_NE(block, nullptr);
    // Every byte of the new block reads 0.
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(block[i], 0);
    std::size_t before = platform::os::heapBytesInUse(g_privateHeap);
    operatorDeletePrivateHeap(block);
    // The in-use count drops by exactly the requested 4096 bytes.
    EXPECT_EQ(platform::os::heapBytesInUse(g_privateHeap), before - 4096);
    // A 2^50-byte request fails with null rather than throwing.
    EXPECT_EQ(operatorNewPrivateHeap(std::size_t(1) << 50), nullptr);
}

TEST(Timer, DoesNothingBeforeTheStartNotification) {
    TestBed bed;
    bed.runFor(5);
    Aircraft* a = bed.aircraft();
    EXPECT_FALSE(a->initialised);
    EXPECT_EQ(a->tick, 0);
    // No token is read before the start notification, not even the clock.
    EXPECT_EQ(bed.sim().variables().tokenLookups, 0u);
    EXPECT_TRUE(bed.logLines().empty());
}

TEST(Timer, ProcessesOnlyWhenTheTickCounterChanges) {
    TestBed bed;
    bed.start().runFor(1);
    Aircraft* a = bed.aircraft();
    std::int32_t clock = a->clock;
    std::uint64_t lookups = bed.sim().variables().tokenLookups;
    bed.sim().fireTimer();  // no simulator frame since the last call
    // The two lookups are the clock and the tick counter; an unchanged counter ends the call
    // before any other work.
    EXPECT_EQ(bed.sim().variables().tokenLookups, lookups + 2) << "an idle timer call costs two lookups and nothing else";
    EXPECT_EQ(a->clock, clock);
}

TEST(Timer, FailedClockReadSkipsTheTickWithFrameTimeZero) {
    TestBed bed;
    bed.start().runFor(1);
    Aircraft* a = bed.aircraft();
    ASSERT_GT(a->frameTime, 0);
    std::int32_t elapsed = a->elapsedSinceStart;
    bed.sim().variables().failTokenLookups = true;
    // With every lookup failing, the clock cannot be read, so this tick has frame time 0 and adds
    // nothing to the elapsed time.
    bed.frame(0.1);
    EXPECT_EQ(a->frameTime, 0);
    EXPECT_EQ(a->elapsedSinceStart, elapsed);
    bed.sim().variables().failTokenLookups = false;
    bed.frame(0.1);
    EXPECT_GT(a->frameTime, 0) << "the next timer call tries again";
}

TEST(Timer, FirstTickFrameTimeIsTheWholeClock) {
    TestBed bed;
    // A clock of 0 before the start makes the first processed frame begin from zero.
    bed.sim().variables().setToken(SIM_TIME_TOKEN, 0);
    bed.start().frame(2.5);
    Aircraft* a = bed.aircraft();
    EXPECT_EQ(a->clock, 2500);
    // The first tick has no earlier clock, so its frame time is the whole 2500 ms.
    EXPECT_EQ(a->frameTime, 2500);
    EXPECT_EQ(a->getTime(), 2500);
    EXPECT_TRUE(a->isInitialised());
}

TEST(Timer, ClockIsTruncatedToWholeMilliseconds) {
    TestBed bed;
    bed.start().frame(0.0125);  // 12.5 ms
    // 12.5 ms truncates to 12.
    EXPECT_EQ(bed.aircraft()->clock, 12);
    bed.frame(0.0400);
    // 12.5 + 40 = 52.5 ms truncates to 52; the frame is 52 - 12 = 40.
    EXPECT_EQ(bed.aircraft()->clock, 52);
    EXPECT_EQ(bed.aircraft()->frameTime, 40);
}

TEST(Timer, PausedTicksHaveNoFrameTimeButStillUpdate) {
    TestBed bed;
    bed.start().runFor(1);
    Aircraft* a = bed.aircraft();
    std::int32_t time = a->getTime();
    bed.pause(true);
    std::uint64_t lookups = bed.sim().variables().tokenLookups;
    bed.runFor(2);
    EXPECT_EQ(a->frameTime, 0);
    EXPECT_EQ(a->getTime(), time);
    // More than 429 lookups beyond the starting count show that the refreshed tokens are still
    // read while paused.
    EXPECT_GT(bed.sim().variables().tokenLookups, lookups + 429) << "updates go on while paused";
    EXPECT_NEAR(bed.sim().variables().token(SIM_TIME_TOKEN), 3.0, 0.06) << "the simulator's clock runs while paused";
    EXPECT_NEAR(a->clock, 3000, 60) << "and the module's clock follows it";
    bed.pause(false).frame(0.1);
    // The frame after unpausing measures 100 ms from the clock the module tracked during the
    // pause, not the 2.1 s since the last unpaused tick.
    EXPECT_EQ(a->frameTime, 100) << "the first frame after the pause is one tick long";
    EXPECT_EQ(a->getTime(), time + 100);
}

namespace {

// One processed tick with the simulator's clock at the given time.
void tickAt(TestBed& bed, double seconds) {
    // Bumping the tick counter is what makes fireTimer process a tick rather than return after its
    // two lookups.
    host::Variables& v = bed.sim().variables();
    v.setToken(SIM_TIME_TOKEN, seconds);
    v.setToken(SIM_TICK_TOKEN, v.token(SIM_TICK_TOKEN) + 1);
    bed.sim().fireTimer();
}

}  // namespace

// The clock in whole milliseconds modulo 2^32: a frame is never negative,
// every sum wraps instead of overflowing, and the clock runs on past 2^31 ms.
TEST(Timer, ClockArithmeticIsDefinedForEveryClock) {
    TestBed bed;
    bed.start();
    Aircraft* a = bed.aircraft();
    const struct {
        double seconds;       // the simulator's clock
        std::int32_t frame;   // the frame time that gives
        std::int64_t time;    // getTime, before wrapping to 32 bits
        const char* why;
    } ticks[] = {
        {2.5, 2500, 2500, "the first tick's frame is the whole clock"},
        {3.0, 500, 3000, "a plain frame"},
        {1.0, 0, 3000, "the clock went back (a reload): no time"},
        {1.5, 500, 3500, "and runs on from where it went back to"},
        {3001.5, 3000000, 3003500, "a long frame"},
        {2147483.5, 2144482000, 2147485500LL, "getTime past 2^31 ms"},
        {2147483.7, 200, 2147485700LL, "the clock itself past 2^31 ms keeps running"},
        {9000000.0, 2147483647, 2147485700LL + 2147483647, "a jump longer than 2^31 ms is the longest frame"},
        {9000000.05, 50, 2147485700LL + 2147483647 + 50, "and the next frame is a plain one"},
        {100.0, 0, 2147485700LL + 2147483647 + 50, "going back again"},
    };
    // Frames are checked with elapsedMs against the time after the previous tick, starting from
    // the time at start.
    std::int32_t previous = a->getTime();
    for (const auto& t : ticks) {
        tickAt(bed, t.seconds);
        EXPECT_EQ(a->frameTime, t.frame) << t.why;
        // The expected 64-bit time is reduced modulo 2^32 and read as signed: for example
        // 2147485500 exceeds 2^31 - 1 and compares as a negative int32.
        EXPECT_EQ(a->getTime(), std::int32_t(std::uint32_t(std::uint64_t(t.time)))) << t.why;
        // The clock is the simulator's seconds times 1000, truncated and reduced modulo 2^32:
        // 9000000.0 s gives 9000000000 - 2 * 2^32 = 410065408.
        EXPECT_EQ(a->clock, std::int32_t(std::uint32_t(std::uint64_t(std::int64_t(t.seconds * 1000))))) << t.why;
        // elapsedMs subtracts modulo 2^32, so the interval equals the frame even when getTime has
        // wrapped negative.
        EXPECT_EQ(elapsedMs(a->getTime(), previous), std::uint32_t(t.frame)) << "intervals measure across the wrap";
        previous = a->getTime();
    }
    // Whatever the simulator's clock holds, nothing is undefined (UBSan
    // watches) and no frame is negative.
    for (double seconds : {std::nan(""), double(INFINITY), -double(INFINITY), 1e300, -1e300, -5.0, 0.0, 4294967.295, 4294967.296}) {
        tickAt(bed, seconds);
        EXPECT_GE(a->frameTime, 0) << seconds;
    }
}

TEST(Timer, RestoredTimeAndTimeSinceStartAddModulo2To32) {
    TestBed bed;
    bed.start().runFor(1);
    Aircraft* a = bed.aircraft();
    // Puts the time 20 ms below 2^31 - 1, so a 100 ms frame carries it past the signed range.
    a->restoredElapsed = 2147483647 - 20;
    const std::int32_t before = a->getTime();
    bed.frame(0.1);
    // The sum of the restored time and the time since start wraps modulo 2^32 instead of
    // overflowing.
    EXPECT_LT(a->getTime(), 0) << "past 2^31 ms the signed time wraps";
    EXPECT_EQ(elapsedMs(a->getTime(), before), 100u);
}

TEST(Timer, SimulatorTimeGoingBackwardsGivesFrameTimeZero) {
    TestBed bed;
    bed.start().runFor(3);
    Aircraft* a = bed.aircraft();
    std::int32_t time = a->getTime();
    // The clock goes from about 3 s back to 1 s, with the counter bumped so that the tick is
    // processed.
    bed.sim().variables().setToken(SIM_TIME_TOKEN, 1.0);
    bed.sim().variables().setToken(SIM_TICK_TOKEN, bed.sim().variables().token(SIM_TICK_TOKEN) + 1);
    bed.sim().fireTimer();
    EXPECT_EQ(a->frameTime, 0);
    EXPECT_EQ(a->getTime(), time);
    // The clock itself still follows the simulator back to 1000 ms; only the frame time and
    // getTime ignore the step back.
    EXPECT_EQ(a->clock, 1000);
}

TEST(Timer, UnevenFramesSumToTheElapsedTime) {
    TestBed bed;
    bed.start().runUneven(10, 7);
    Aircraft* a = bed.aircraft();
    // Each frame is the difference of two truncated clocks, so the frames telescope to the last
    // clock minus the first and stay within 1 ms of the simulator's time.
    EXPECT_NEAR(a->getTime(), bed.sim().simTime() * 1000, 1.0);
}

TEST(FirstTick, LogShowsTheInitialisationOrder) {
    TestBed bed;
    bed.start().runFor(0.2);
    std::vector<std::string> expected = {"Initialising plane", "Engines and hydraulics initialised"};
    // Systems are created and logged in slot order, then the displays, each by its slot number.
    for (int id = FIRST_CREATED_SYSTEM_SLOT; id <= LAST_SYSTEM_SLOT; ++id) expected.push_back("System " + std::to_string(id) + " initialised");
    for (int id = FIRST_DISPLAY_SLOT; id <= LAST_DISPLAY_SLOT; ++id) expected.push_back("Display " + std::to_string(id) + " initialised");
    expected.push_back("Sound manager initialised");
    expected.push_back("reading ini");
    expected.push_back("Plane initialised");
    // The first update of the FMS opens the navigation database.
    for (const char* line : {"Creating Connection", "CoCreateInstance", "QueryInstance", "Attach", "Release", "Connect",
                             "driver={Microsoft Access Driver (*.mdb)};dbq=C:\\Kovrant\\Nd\\nd.mdb", "Opened db",
                             "Speed restrictions are available"})
        expected.push_back(line);
    EXPECT_EQ(bed.logLines(), expected);
}

TEST(FirstTick, PublishesTheRootInterfaceAndWithdrawsItAtShutdown) {
    TestBed bed;
    EXPECT_EQ(bed.sim().variables().namedPointer("QvelCalveraInterface"), nullptr);
    bed.start().runFor(0.2);
    // The named pointer is the aircraft seen through its IAircraft base, not the Aircraft address
    // as such.
    EXPECT_EQ(bed.sim().variables().namedPointer("QvelCalveraInterface"), static_cast<IAircraft*>(bed.aircraft()));
    // A gauge finds it by name and obtains the root interface itself.
    TokenVar found{};
    panelServices()->findNamedVariable(&found, "QvelCalveraInterface");
    void* pointer = found.var;  // the packed record's field, copied out
    EXPECT_EQ(pointer, static_cast<IAircraft*>(bed.aircraft()));
    // A plain numeric named variable set in the host must not be mistaken for a registered
    // pointer.
    bed.sim().variables().setNamed("B737PL", 1.0);
    for (const char* other : {"FSWXR_API_control", "B737PL"}) {
        TokenVar none{};
        panelServices()->findNamedVariable(&none, other);
        void* pointer = none.var;
        EXPECT_EQ(pointer, nullptr) << other << " is no registered variable";
    }
    bed.detach();
    // Shutdown removes the name entirely rather than leaving it set to null.
    EXPECT_FALSE(bed.sim().variables().hasNamed("QvelCalveraInterface"));
}

TEST(FirstTick, KeyboardHookGoesOnTheSimulatorThreadOnly) {
    {
        TestBed bed;
        bed.start().runFor(0.2);
        EXPECT_NE(bed.sim().desktop().hookProc, nullptr);
        EXPECT_EQ(bed.sim().desktop().hookThread, bed.sim().desktop().uiThread);
        bed.detach();
        EXPECT_EQ(bed.sim().desktop().hookProc, nullptr) << "shutdown removes the hook";
    }
    {
        // A hook on thread 0 would see every key of the desktop.
        TestBed bed;
        // With the UI thread reported as 0, the module is attached again so that its first tick
        // sees that thread.
        bed.sim().desktop().uiThread = 0;
        bed.detach();
        bed.sim().attach(bed.sim().module());
        bed.start().runFor(0.2);
        EXPECT_TRUE(bed.aircraft()->initialised);
        // The aircraft still initialises, but no hook is installed for thread 0.
        EXPECT_EQ(bed.sim().desktop().hookProc, nullptr);
    }
}

TEST(TokenTable, RefreshLooksUpExactlyTheSpecifiedRanges) {
    TestBed bed;
    bed.start().runFor(0.2);
    bed.sim().variables().recordLookups = true;
    bed.frame(0.05);
    std::vector<int> seen = bed.sim().variables().lookedUpTokens;
    // Each processed tick looks up the clock and the tick counter, then 429 refreshed tokens.
    ASSERT_EQ(seen.size(), 2u + 429u);
    EXPECT_EQ(seen[0], SIM_TIME_TOKEN);
    EXPECT_EQ(seen[1], SIM_TICK_TOKEN);
    std::vector<int> expected;
    for (int id = 0; id < TOKEN_COUNT; ++id)
        if (isRefreshedToken(id)) expected.push_back(id);
    // The refreshed tokens are read in ascending id order, exactly those that isRefreshedToken
    // selects.
    EXPECT_EQ(std::vector<int>(seen.begin() + 2, seen.end()), expected);
}

TEST(TokenTable, SkippedTokensKeepZeroAndRefreshedOnesFollowTheSimulator) {
    TestBed bed;
    bed.sim().variables().setToken(127, 5.0);
    bed.sim().variables().setToken(700, 6.0);
    bed.sim().variables().setToken(300, 7.5);
    bed.sim().variables().setTokenInt(546, 3);
    bed.start().runFor(0.2);
    const FsTokensReader& t = bed.aircraft()->tokens;
    // Tokens outside the refreshed ranges keep 0 even though the host holds a value for them.
    EXPECT_EQ(t.real(127), 0.0);
    EXPECT_EQ(t.real(700), 0.0);
    // A skipped entry still carries its own id.
    EXPECT_EQ(t.token(700).id, 700);
    EXPECT_EQ(t.real(300), 7.5);
    EXPECT_EQ(t.integer(546), 3);
    EXPECT_NEAR(t.real(SIM_TIME_TOKEN), bed.sim().simTime(), 1e-9) << "604 lies in a refreshed range too";
}

TEST(TokenTable, RealTokensReadAsIntegersAreTruncatedAndClamped) {
    TestBed bed;
    const struct {
        int id;
        double value;
        std::int32_t expected;
    } rows[] = {
        {300, -2.7, -2},                              // toward zero
        {301, 3e9, INT32_MAX},                        // beyond the range: clamped, not undefined
        {302, -3e9, INT32_MIN},
        {299, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& r : rows) bed.sim().variables().setToken(r.id, r.value);
    bed.sim().variables().setTokenInt(546, 0);
    // The host reports 1e20 for integer token 546, beyond the int32 range.
    bed.sim().variables().setToken(546, 1e20);  // the simulator's integer token keeps its range too
    bed.start().runFor(0.2);
    const FsTokensReader& t = bed.aircraft()->tokens;
    for (const auto& r : rows) EXPECT_EQ(t.integer(r.id), r.expected) << "token " << r.id;
    // The oversized value clamps to INT32_MAX as a real token's value would.
    EXPECT_EQ(t.integer(546), INT32_MAX);
}

TEST(AircraftVars, Variable572IsSampledEachTick) {
    TestBed bed;
    bed.start().runFor(0.2);
    // The flag is false until the host has set the aircraft variable.
    EXPECT_FALSE(bed.aircraft()->simVar572Set);
    bed.sim().variables().setAircraftVar(572, 0, 1.0);
    bed.frame(0.05);
    EXPECT_TRUE(bed.aircraft()->simVar572Set);
    // The variable is read with the unit id that the host gives for "BOOL".
    EXPECT_EQ(bed.aircraft()->simVar572.unit, bed.sim().variables().unitId("BOOL"));
}

TEST(AircraftVars, InitWithUnitIdLeavesTheNameUnset) {
    TestBed bed;
    AircraftVar v{};
    // Sets variable 10, unit id 3 and index 2 directly, without a unit name to resolve.
    v.initWithUnitId(10, 3, 2);
    EXPECT_EQ(v.unitName, nullptr);
    bed.sim().variables().setAircraftVar(10, 2, 42.0);
    // read returns the host's value for variable 10 at index 2 and also stores it in value.
    EXPECT_EQ(v.read(), 42.0);
    EXPECT_EQ(v.value, 42.0);
}

TEST(RootInterface, GettersOfEmptyOrOutOfRangeSlotsAreNull) {
    TestBed bed;
    bed.start().runFor(0.2);
    IAircraft* root = bed.root();
    // Index 0 and negative or large indexes all return null rather than reading past the display
    // slots.
    for (int i : {-1, 0, 9, 100}) EXPECT_EQ(root->getDisplay(i), nullptr) << "display " << i;
    EXPECT_EQ(root->getEngine3(), nullptr);
    EXPECT_EQ(root->getEngine4(), nullptr);
    EXPECT_EQ(root->getHydraulic3(), nullptr);
    EXPECT_EQ(root->getHydraulic4(), nullptr);
    // The default build reports variant 400.
    EXPECT_EQ(root->variant(), 400);
    root->notifySystems();  // nothing to notify
}

TEST(Fsuipc, AbsentLinkIsRetriedAndNothingIsWritten) {
    TestBed bed;
    bed.sim().fsuipc().setPresent(false);
    bed.preference("FSUIPC", "useFsuipc", "1");
    bed.start().runFor(1);
    Aircraft* a = bed.aircraft();
    EXPECT_TRUE(a->useFsuipc);
    EXPECT_FALSE(a->fsuipcLinkOpen);
    EXPECT_FALSE(a->fsuipcReady);
    bed.sim().fsuipc().setPresent(true);
    bed.frame(0.05);
    // A failed open is not final: once the link is present, the next tick opens it and marks it
    // ready.
    EXPECT_TRUE(a->fsuipcLinkOpen) << "a failed open is tried again on the next tick";
    EXPECT_TRUE(a->fsuipcReady);
}

TEST(Fsuipc, OlderVersionOpensButStaysUnready) {
    TestBed bed;
    // A version below the one the module accepts lets the link open but keeps it unready.
    bed.sim().fsuipc().version = 0x33FF0000;
    bed.preference("FSUIPC", "useFsuipc", "1");
    bed.start().runFor(1);
    EXPECT_TRUE(bed.aircraft()->fsuipcLinkOpen);
    EXPECT_FALSE(bed.aircraft()->fsuipcReady);
}

TEST(Fsuipc, NotUsedWithoutThePreference) {
    TestBed bed;
    bed.start().runFor(1);
    EXPECT_FALSE(bed.aircraft()->useFsuipc);
    EXPECT_FALSE(bed.aircraft()->fsuipcLinkOpen);
}

TEST(Shutdown, DrawingLibraryStaysForTheOtherVendorOrByPreference) {
    struct Case {
        const char* name;
        bool otherVendor;
        const char* unload;
        bool keeps;
    };
    const Case cases[] = {
        {"plain", false, nullptr, false},
        {"other vendor's module", true, nullptr, true},
        {"unload=0", false, "0", true},
    };
    for (const Case& c : cases) {
        // Sessions are counted relative to the start, since a kept session stays open across
        // cases.
        int before = platform::gfx::gdiplusSessions();
        TestBed bed;
        // A known module of another vendor makes the aircraft keep the drawing library's session
        // at shutdown.
        if (c.otherVendor) bed.sim().variables().knownModules.insert("C:\\Modules\\PMDGOptions.dll");
        if (c.unload) bed.preference("GDI+", "unload", c.unload);
        bed.start().runFor(0.2);
        // keepGdiplus follows only the other vendor's module; the unload=0 preference keeps the
        // session without setting it.
        EXPECT_EQ(bed.aircraft()->keepGdiplus, c.otherVendor) << c.name;
        bed.detach();
        // A kept session is still open after detach, adding exactly 1 to the count.
        EXPECT_EQ(platform::gfx::gdiplusSessions() - before, c.keeps ? 1 : 0) << c.name;
    }
}

TEST(ModuleBuilds, EachBuildLoadsAndReportsItsVariant) {
    for (int variant : {733, 734, 735}) {
        std::string error;
        host::ModuleHandle module = host::loadModule(host::modulePath(variant), error);
        ASSERT_NE(module.linkage, nullptr) << error;
        // Each loaded build has its own linkage record, apart from the one linked into this test.
        EXPECT_NE(module.linkage, &Linkage) << "the build has its own records";
        EXPECT_EQ(module.linkage->moduleId, 0xAF01u);
        {
            TestBed bed(module);
            bed.start().runFor(0.5);
            IAircraft* root = bed.root();
            ASSERT_NE(root, nullptr);
            // The build number gives the variant, for example 733 gives (733 - 730) * 100 = 300.
            EXPECT_EQ(root->variant(), (variant - 730) * 100);
            EXPECT_TRUE(root->isInitialised());
            // Each build writes its log to a file named after its build number.
            std::string log = bed.folder().read("Kovrant/B737/" + std::to_string(variant) + ".log");
            EXPECT_NE(log.find("Plane initialised"), std::string::npos) << variant;
        }
        host::unloadModule(module);
    }
}
