#pragma once

#include <cstdint>

// The two cockpit clocks as the outside clock gauges see them, in the fixed
// slot order. The texts are what the gauges print.
class IClock {
public:
    virtual bool isClock1Dark() = 0;
    virtual bool isClock2Dark() = 0;
    virtual bool getMode1() = 0;
    virtual void toggleMode1() = 0;
    virtual bool getMode2() = 0;
    virtual void toggleMode2() = 0;
    virtual std::int32_t getChrono1State() = 0;
    virtual std::int32_t pressChrono1() = 0;
    virtual std::int32_t resetChrono1() = 0;
    virtual std::int32_t getChrono2State() = 0;
    virtual std::int32_t pressChrono2() = 0;
    virtual std::int32_t resetChrono2() = 0;
    virtual const char* getDisplayText1() = 0;  // UTC time
    virtual const char* getDisplayText2() = 0;  // date or year
    virtual const char* getDisplayText3() = 0;  // chronograph 1
    virtual const char* getDisplayText4() = 0;  // chronograph 2
    virtual const char* getDisplayText5() = 0;  // elapsed time 1
    virtual const char* getDisplayText6() = 0;  // elapsed time 2
    virtual bool isElapsed1Active() = 0;
    virtual bool isElapsed2Active() = 0;
    virtual std::int32_t cycleElapsed1() = 0;
    virtual std::int32_t cycleElapsed2() = 0;
    virtual std::int32_t getElapsed1() = 0;
    virtual std::int32_t getElapsed2() = 0;

protected:
    ~IClock() = default;
};
