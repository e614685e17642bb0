#pragma once

#include <cstdint>
#include <string>

#include "core/PrivateHeap.h"
#include "module/AircraftVar.h"
#include "module/Fs9Reader.h"
#include "module/FsTokensReader.h"
#include "module/IAircraft.h"
#include "module/Slots.h"
#include "platform/os/Host.h"
#include "platform/os/Joystick.h"
#include "platform/sim/SimTypes.h"

class System;
class SoundManager;
struct KeyCommand;
class JetEngine;
class Hydraulic;
class Electric;
class Mechanisation;
class Baro;
class Adc;
class Gps;
class Irs;
class RadAlt;
class Gpws;
class FuelSystem;
class EicasDau;
class Radio;
class Fms;
class Autopilot;
class Pneumatic;
class Pressure;
class Tcas;
class Aws;
class Lights;
class Clock;
class Wxr;
class Callouts;

enum : int {
    PATH_LENGTH = 260,
    FSUIPC_BUFFER_SIZE = 512,
};

// The root object: owns the system and display slots and steps them once for
// each change of the simulator's tick counter. Systems and displays reach one
// another only through its accessors.
class Aircraft : public IAircraft, public PrivateHeapObject {
public:
    Aircraft();
    ~Aircraft() override;

    // IAircraft
    void notifySystems() override;
    int variant() override;
    IPanelElement* getDisplay(int index) override;
    IPfd* getPfd1() override;
    IPfd* getPfd2() override;
    IEhsi* getEhsi1() override;
    IEhsi* getEhsi2() override;
    IIrsDisplay* getIrsDisplay() override;
    IJetEngine* getEngine1() override;
    IJetEngine* getEngine2() override;
    IJetEngine* getEngine3() override;
    IJetEngine* getEngine4() override;
    IHydraulic* getHydraulic1() override;
    IHydraulic* getHydraulic2() override;
    IHydraulic* getHydraulic3() override;
    IHydraulic* getHydraulic4() override;
    IAdc* getAdc() override;
    IGps* getGps() override;
    IIrs* getIrs1() override;
    IIrs* getIrs2() override;
    IGpws* getGpws() override;
    IBaro* getBaro() override;
    IRadAlt* getRadAlt() override;
    IFuelSystem* getFuelSystem() override;
    IMechanisation* getMechanisation() override;
    IPressure* getPressure() override;
    IAutopilot* getAutopilot() override;
    IRadio* getRadio() override;
    IPneumatic* getPneumatic() override;
    IElectric* getElectric() override;
    IEicasDau* getEicasDau() override;
    ITcas* getTcas() override;
    IAws* getAws() override;
    IFms* getFms() override;
    ILights* getLights() override;
    IClock* getClock() override;
    IWxr* getWxr() override;
    ICallouts* getCallouts() override;
    std::int32_t getTime() override;
    std::int32_t getFrameTime() override;
    bool isInitialised() override;

    // The concrete object of each slot, or null while the slot is empty.
    JetEngine* engine1() const;
    JetEngine* engine2() const;
    Hydraulic* hydraulic1() const;
    Hydraulic* hydraulic2() const;
    Electric* electric() const;
    Mechanisation* mechanisation() const;
    Baro* baro() const;
    Adc* adc() const;
    Gps* gps() const;
    Irs* irs1() const;
    Irs* irs2() const;
    RadAlt* radAlt() const;
    Gpws* gpws() const;
    Callouts* callouts() const;
    FuelSystem* fuelSystem() const;
    EicasDau* eicasDau() const;
    Radio* radio() const;
    Fms* fms() const;
    Autopilot* autopilot() const;
    Pneumatic* pneumatic() const;
    Pressure* pressure() const;
    Tcas* tcas() const;
    Aws* aws() const;
    Lights* lights() const;
    Wxr* wxr() const;

    System* system(int slot) const { return slot >= 0 && slot < SYSTEM_SLOTS ? systems[slot] : nullptr; }
    IPanelElement* display(int slot) const { return slot >= 0 && slot < DISPLAY_SLOTS ? displays[slot] : nullptr; }

    // Factories, used only at the first tick.
    void createEnginesAndHydraulics();
    System* createSystem(int id);
    IPanelElement* createDisplay(int id);

    // Main loop.
    void onTimer();
    void initialize();
    void lateInitialize();
    void update();
    void shutdown();
    void pollJoysticks();
    // Reads the command's key and modifiers from the key-binding file.
    void readKeyBinding(KeyCommand& command);
    // Sound device, sound table and master volume, at the first tick.
    void startSound();

    // Preferences and log.
    int readInt(const char* section, const char* key, int defaultValue);
    // A value that is not finite keeps the default, and the log says so.
    double readDouble(const char* section, const char* key, double defaultValue);
    // The same, for a value kept as a float: beyond a float's range too.
    float readFloat(const char* section, const char* key, float defaultValue);
    bool readBool(const char* section, const char* key, bool defaultValue);
    std::string readString(const char* section, const char* key, const char* defaultValue);
    void writeInt(const char* section, const char* key, int value);
    void log(const std::string& line);

    // Simulator callbacks.
    static void onSimStarted(std::uint32_t, void*) noexcept;
    static void onFlightFileEvent(std::uint32_t event, void* context);
    static void onSimKeyEvent(std::int32_t event, std::uint32_t value, void* userData);
    static void timerProc(platform::os::WindowHandle, std::uint32_t, std::uintptr_t, std::uint32_t);

    void flightLoaded(FlightFileContext* context);
    void flightSaving(FlightFileContext* context);

    std::int32_t tick;
    std::int32_t previousTick;
    std::int32_t previousClock;
    std::int32_t clock;
    std::int32_t elapsedSinceStart;
    std::int32_t restoredElapsed;
    std::int32_t frameTime;
    std::int64_t clockMs;  // the clock's reading in full, which the frame time measures from
    bool simVar572Set;
    bool ctrlDown;
    bool shiftDown;
    bool tabDown;
    bool altDown;
    bool started;
    std::uint32_t timerId;
    platform::os::WindowHandle mainWindow;
    std::uint32_t uiThreadId;
    bool initialised;
    bool keepGdiplus;
    bool useFsuipc;
    bool fsuipcReady;
    bool fsuipcLinkOpen;
    bool savedStatePresent;
    SoundManager* soundManager;
    FsTokensReader tokens;
    Fs9Reader simTables;
    IPanelElement* displays[DISPLAY_SLOTS];
    System* systems[SYSTEM_SLOTS];
    AircraftVar simVar572;
    char preferencesPath[PATH_LENGTH];
    char logPath[PATH_LENGTH];
    char otherModulePath[PATH_LENGTH];
    char keyBindingPath[PATH_LENGTH];
    platform::os::JoyInfoEx joysticks[platform::os::JOYSTICK_COUNT];
    bool joystickPresent[platform::os::JOYSTICK_COUNT];
    platform::os::HookHandle keyboardHook;
    std::uint8_t fsuipcBuffer[FSUIPC_BUFFER_SIZE];
    FlightFileContext flightFileContext;
    std::uintptr_t gdiplusToken;

private:
    void buildPath(char* out, const char* tail);
    void logKeptDefault(const char* section, const char* key, const char* text, double defaultValue);
};

// The C library's text-to-integer conversion, but clamped where the value
// does not fit instead of undefined: every integer preference reads through it.
int textToInt(const char* text);
// Truncation toward zero kept inside the 32-bit range (a NaN gives 0).
std::int32_t truncateToInt32(double value);
