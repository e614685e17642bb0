/*
 * Declares the radio panel's interface, split in two. getHalf1 and getHalf2 return one IHalf per
 * side, which carries that side's frequencies, course, navigation signals, audio and test
 * switches. The outer class keeps the rest of the panel. Frequencies and codes come back as text
 * ready to print, and they change through signed deltas rather than being set outright. Neither
 * class holds state; the implementation owns all of it.
 */
#pragma once

#include <cstdint>

// The radio panel as the panel's gauges see it, in its fixed slot order. Each
// side's receivers (COM, NAV, ADF) and its transponder controls are one half.
class IRadio {
public:
    // One side of the radio panel: side 1 the captain's, side 2 the first officer's.
    class IHalf {
    public:
        // COM and NAV each have an active and a standby frequency, which are swapped by a transfer
        // call or a swap event.
        virtual bool getComTransferSwitch() = 0;
        virtual void transferComFrequencies() = 0;
        virtual const char* getComActiveText() = 0;
        virtual const char* getComStandbyText() = 0;
        virtual const char* getNavActiveText() = 0;
        virtual const char* getNavStandbyText() = 0;
        virtual const char* getAdfFrequencyText() = 0;
        virtual const char* getTransponderCodeText() = 0;
        // Each adjust call takes one signed delta for each part named in its parameters, so two or
        // three parts can move in one call.
        virtual void adjustComActiveFrequency(int mhzDelta, int khzDelta) = 0;
        virtual void adjustNavActiveFrequency(int mhzDelta, int khzDelta) = 0;
        virtual void adjustAdf(int hundredsDelta, int tensDelta, int tenthsDelta) = 0;
        virtual void adjustTransponderCode(int outerDelta, int innerDelta) = 0;
        virtual void adjustComStandbyFrequency(int mhzDelta, int khzDelta) = 0;
        virtual void adjustNavStandbyFrequency(int mhzDelta, int khzDelta) = 0;
        // Each mode selector is read as an int32 and stepped with its Right and Left calls.
        virtual std::int32_t getAdfMode() = 0;
        virtual void adfModeRight() = 0;
        virtual void adfModeLeft() = 0;
        virtual std::int32_t getTransponderMode() = 0;
        virtual void transponderModeRight() = 0;
        virtual void transponderModeLeft() = 0;
        virtual std::int32_t getTcasBandSwitch() = 0;
        virtual void tcasBandSwitchRight() = 0;
        virtual void tcasBandSwitchLeft() = 0;
        virtual void sendComSwapEvent() = 0;
        virtual void sendNavSwapEvent() = 0;
        // The course is an int32 that is moved by a signed delta or synced to the station.
        virtual std::int32_t getCourse() = 0;
        virtual void adjustCourse(int delta) = 0;
        virtual void syncCourseToStation() = 0;
        virtual std::int32_t getAdfSignal() = 0;
        virtual bool isAdfSignalValid() = 0;
        virtual float getAdfBearing() = 0;
        virtual float getDmeDistance() = 0;
        virtual float getVorBearing() = 0;
        virtual bool isDmeValid() = 0;
        virtual bool isLocalizerValid() = 0;
        virtual bool isNavSignalValid() = 0;
        virtual bool isNavAudioOn() = 0;
        virtual void toggleNavAudio() = 0;
        virtual bool isAdfAudioOn() = 0;
        virtual void toggleAdfAudio() = 0;
        virtual bool isFailed() = 0;
        // Besides its position, the NAV test switch reports a uint32 time.
        virtual std::int32_t getNavTestSwitch() = 0;
        virtual void setNavTestSwitch(int position) = 0;
        virtual std::uint32_t getNavTestSwitchTime() = 0;
        virtual std::int32_t getIlsTestSwitch() = 0;
        virtual void setIlsTestSwitch(int position) = 0;
        virtual bool isNavAutoTuneEnabled() = 0;
        virtual void transferNavFrequencies() = 0;

    protected:
        // Protected and non-virtual, as for IRadio itself: a half is never deleted through these
        // pointers.
        ~IHalf() = default;
    };

    virtual IHalf* getHalf1() = 0;
    virtual IHalf* getHalf2() = 0;
    virtual std::int32_t getSimToken354() = 0;
    virtual void toggleLinkedSwitch1() = 0;
    virtual void toggleLinkedSwitch2() = 0;
    virtual bool isLinkedSwitch1On() = 0;
    virtual bool isLinkedSwitch2On() = 0;
    virtual std::int32_t getToken874Selection() = 0;
    virtual void sendEvent66463() = 0;
    virtual void sendEvent66464() = 0;
    virtual std::int32_t getAdfAudioSelector() = 0;
    virtual void adfAudioSelectorRight() = 0;
    virtual void adfAudioSelectorLeft() = 0;
    // These two selectors are flipped rather than stepped.
    virtual std::int32_t getTransponderSelector() = 0;
    virtual std::int32_t getSecondSelector() = 0;
    virtual void flipTransponderSelector() = 0;
    virtual void flipSecondSelector() = 0;
    virtual bool isTransponderFailLight() = 0;
    virtual bool isTransponderFailLampLit() = 0;
    virtual void ident() = 0;
    virtual bool isToken881SwitchOn() = 0;
    virtual void toggleToken881Switch() = 0;

protected:
    // Protected and non-virtual: the panel can't be deleted through this interface.
    ~IRadio() = default;
};
