#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cdu/BcdFrequency.h"
#include "core/System.h"
#include "module/AircraftVar.h"
#include "systems/IRadio.h"
#include "systems/ReadBackHold.h"

inline constexpr const char* RADIO_SECTION = "737.Radio";

// "data.1" and "data.2": what each radio half saves, in the object's layout.
struct RadioHalfRecord {
    std::uint8_t comTransferSwitch = 1;
    std::uint8_t reserved[2] = {};
    std::uint8_t padding = 0;
    std::uint32_t transponderModeTime = 0;
    std::uint32_t navTestTime = 0;
    std::int32_t navTestSwitch = 0;  // 0 off, 1 VOR test, 2 DME test
    std::int32_t ilsTestSwitch = 0;  // 0 off, 1 and 2 the two test positions
    std::int32_t adfMode = 0;        // 0-3; 2 receives, 3 tests
    std::int32_t tcasBandSwitch = 1; // 0-2
    std::int32_t adfSignal = 0;
    float adfBearing = 0;            // degrees, relative
    std::uint8_t adfAuxFlag = 0;
    std::uint8_t navAutoTune = 1;    // the NAV receiver is left to the FMS
    std::uint8_t failed = 0;         // the side is unpowered
    std::uint8_t padding2 = 0;

    bool operator==(const RadioHalfRecord&) const = default;
};
static_assert(sizeof(RadioHalfRecord) == 40);
static_assert(offsetof(RadioHalfRecord, transponderModeTime) == 4);
static_assert(offsetof(RadioHalfRecord, navTestTime) == 8);
static_assert(offsetof(RadioHalfRecord, navTestSwitch) == 12);
static_assert(offsetof(RadioHalfRecord, ilsTestSwitch) == 16);
static_assert(offsetof(RadioHalfRecord, adfMode) == 20);
static_assert(offsetof(RadioHalfRecord, tcasBandSwitch) == 24);
static_assert(offsetof(RadioHalfRecord, adfSignal) == 28);
static_assert(offsetof(RadioHalfRecord, adfBearing) == 32);
static_assert(offsetof(RadioHalfRecord, adfAuxFlag) == 36);
static_assert(offsetof(RadioHalfRecord, navAutoTune) == 37);
static_assert(offsetof(RadioHalfRecord, failed) == 38);

// The radio panel: the two sides' receivers, the transponder with its side
// selector, FAIL lamp and IDENT, the ADF audio selector, three switches the
// simulator mirrors, the simulator's radio failures while both sides are
// dead, and the transponder report to an online-network client.
class Radio : public System, public IRadio {
public:
    // One side's COM, NAV and ADF receivers and transponder controls. It
    // mirrors the simulator's receivers and sends the simulator the panel's
    // tuning; the FMS, the autopilot and the displays read its fields.
    class Half : public IRadio::IHalf, public RadioHalfRecord {
    public:
        Half(Radio* owner, int side);

        // IRadio::IHalf
        bool getComTransferSwitch() override;
        void transferComFrequencies() override;
        const char* getComActiveText() override;
        const char* getComStandbyText() override;
        const char* getNavActiveText() override;
        const char* getNavStandbyText() override;
        const char* getAdfFrequencyText() override;
        const char* getTransponderCodeText() override;
        void adjustComActiveFrequency(int mhzDelta, int khzDelta) override;
        void adjustNavActiveFrequency(int mhzDelta, int khzDelta) override;
        void adjustAdf(int hundredsDelta, int tensDelta, int tenthsDelta) override;
        void adjustTransponderCode(int outerDelta, int innerDelta) override;
        void adjustComStandbyFrequency(int mhzDelta, int khzDelta) override;
        void adjustNavStandbyFrequency(int mhzDelta, int khzDelta) override;
        std::int32_t getAdfMode() override;
        void adfModeRight() override;
        void adfModeLeft() override;
        std::int32_t getTransponderMode() override;
        void transponderModeRight() override;
        void transponderModeLeft() override;
        std::int32_t getTcasBandSwitch() override;
        void tcasBandSwitchRight() override;
        void tcasBandSwitchLeft() override;
        void sendComSwapEvent() override;
        void sendNavSwapEvent() override;
        std::int32_t getCourse() override;
        void adjustCourse(int delta) override;
        void syncCourseToStation() override;
        std::int32_t getAdfSignal() override;
        bool isAdfSignalValid() override;
        float getAdfBearing() override;
        float getDmeDistance() override;
        float getVorBearing() override;
        bool isDmeValid() override;
        bool isLocalizerValid() override;
        bool isNavSignalValid() override;
        bool isNavAudioOn() override;
        void toggleNavAudio() override;
        bool isAdfAudioOn() override;
        void toggleAdfAudio() override;
        bool isFailed() override;
        std::int32_t getNavTestSwitch() override;
        void setNavTestSwitch(int position) override;
        std::uint32_t getNavTestSwitchTime() override;
        std::int32_t getIlsTestSwitch() override;
        void setIlsTestSwitch(int position) override;
        bool isNavAutoTuneEnabled() override;
        void transferNavFrequencies() override;

        // The FMS tunes the NAV receiver while it is left to it.
        void setNavActiveFrequency(BcdFrequency word);
        // Any whole degrees, kept within 0-359, and sent to the simulator.
        void setCourse(std::int32_t degrees);
        bool isIls() const;
        const std::string& ident() const { return stationIdent; }

        // Driven by the Radio.
        void update(Aircraft* aircraft);
        void saveState(FlightFileContext* context);
        void loadState(FlightFileContext* context);

        Radio* owner;
        std::int32_t side;  // 1 or 2

        BcdFrequency comActive = 0;
        BcdFrequency comStandby = 0;
        BcdFrequency navActive = 0;
        BcdFrequency navStandby = 0;
        std::int32_t adfFrequency = 0;
        std::int32_t course = 0;  // selected course, 0-359
        std::string comActiveText;
        std::string navActiveText;
        std::string adfText;
        std::string transponderText;
        std::string comStandbyText;
        std::string navStandbyText;

        // What the NAV receiver reports, as the simulator scales it.
        std::int32_t identToken;  // the token holding the received station's identifier
        float dmeSpeed = 0;       // kt
        float dmeDistance = 0;    // NM
        float glideslopeDeviation = 0;  // ±127, 120 at full scale
        float courseDeviation = 0;      // ±127 at full scale
        float value504 = 0;             // glideslope angle, degrees
        float value503 = 0;             // localizer course, degrees true
        float value505 = 0;
        float value502 = 0;
        float radial = 0;               // from the station
        float value500 = 0;             // station variation
        float vorBearing = 90;          // relative bearing of the VOR needle, [0, 360)
        std::int32_t toFrom = 0;        // 1 TO, 2 FROM
        std::int32_t navFlags = 0;      // BACK_COURSE set beyond a localizer
        std::int32_t value494 = 0;
        std::int32_t signalStrength = 0;  // 0 without a station
        bool glideslopeFlag = false;
        bool hasGlideslope = false;
        bool dmeValid = false;
        bool localizerValid = false;
        bool navSignalValid = false;
        bool navSoundOn = false;  // the simulator's ident sounds
        bool navAudioSwitch = false;
        bool adfSoundOn = false;
        bool adfAudioSwitch = false;
        std::string stationIdent;

        enum : std::int32_t { BACK_COURSE = 4 };

    private:
        // The simulator's key events, the first for side 1, the second for side 2.
        void send(std::uint32_t side1Event, std::uint32_t side2Event, std::uint32_t value) const;
        float readNav();  // returns the raw course deviation
        void updateAdfIdent();
        void updateNavIdent(Aircraft* aircraft);
        void applyTests();
        // The simulator's frame, as the holds count it.
        std::int32_t frame() const;

        AircraftVar varComActive;
        AircraftVar varComStandby;
        AircraftVar varNavActive;
        AircraftVar varNavStandby;
        AircraftVar varAdf;
        AircraftVar varTransponder;
        AircraftVar varAdfSound;
        AircraftVar varAdfAux;
        AircraftVar varAdfSignal;
        AircraftVar varAdfBearing;
        AircraftVar varCourse;
        // What this side sent, kept until the simulator shows it. Not saved:
        // a hold lasts two frames.
        ReadBackHold comActiveHold;
        ReadBackHold comStandbyHold;
        ReadBackHold navActiveHold;
        ReadBackHold navStandbyHold;
        ReadBackHold adfHold;
        ReadBackHold courseHold;
        AircraftVar varNavSound;
        AircraftVar varSignalStrength;
        AircraftVar var494;
        AircraftVar varNavValid;
        AircraftVar varLocalizerValid;
        AircraftVar varDmeValid;
        AircraftVar varHasGlideslope;
        AircraftVar varNavFlags;
        AircraftVar var500;
        AircraftVar varRadial;
        AircraftVar var502;
        AircraftVar var503;
        AircraftVar var504;
        AircraftVar var505;
        AircraftVar varDeviation;
        AircraftVar varGlideslopeDeviation;
        AircraftVar varToFrom;
        AircraftVar varGlideslopeFlag;
        AircraftVar varDmeDistance;
        AircraftVar varDmeSpeed;
    };

    explicit Radio(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void updatePower(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IRadio
    IHalf* getHalf1() override;
    IHalf* getHalf2() override;
    std::int32_t getSimToken354() override;
    void toggleLinkedSwitch1() override;
    void toggleLinkedSwitch2() override;
    bool isLinkedSwitch1On() override;
    bool isLinkedSwitch2On() override;
    std::int32_t getToken874Selection() override;
    void sendEvent66463() override;
    void sendEvent66464() override;
    std::int32_t getAdfAudioSelector() override;
    void adfAudioSelectorRight() override;
    void adfAudioSelectorLeft() override;
    std::int32_t getTransponderSelector() override;
    std::int32_t getSecondSelector() override;
    void flipTransponderSelector() override;
    void flipSecondSelector() override;
    bool isTransponderFailLight() override;
    bool isTransponderFailLampLit() override;
    void ident() override;
    bool isToken881SwitchOn() override;
    void toggleToken881Switch() override;

    std::int32_t now() const;

    Aircraft* aircraft;
    Half half1;
    Half half2;
    // One transponder for both sides.
    std::int32_t transponderCode = 0x1200;
    std::int32_t transponderMode = 1;  // 0 TEST, 1 STBY, 2 and above operating
    ReadBackHold transponderHold;      // either side's knobs; not saved

    // "mainData" is packed: Radio.cpp holds its field table.
    bool firstUpdateDone = false;
    bool linkedSwitch1 = true;
    bool linkedSwitch2 = false;
    bool sb3Enabled = false;
    std::int32_t token874Selection = 0;
    std::int32_t reserved = 1;
    std::int32_t token354Value = 0;
    std::uint32_t token354OnTime = 0;
    std::int32_t adfAudioSelector = 1;  // 0 side 1's ADF ident heard, 2 side 2's, 1 neither
    bool anyUnpowered = false;
    bool anyUnpowered2 = false;
    std::uint32_t unpoweredTime = 0;
    std::int32_t transponderSelector = 1;  // the side whose transponder is used
    std::int32_t secondSelector = 1;
    bool identActive = false;
    bool token881Switch = true;
    std::uint32_t identTime = 0;

private:
    void mirrorSimulatorSwitches(Aircraft* aircraft);
    void reportToSquawkBox(Aircraft* aircraft);
    void failSimulatorRadios(Aircraft* aircraft);
};
