#pragma once

#include <cstdint>

class DisplayPos;

// The FMS as the cockpit's gauges drive it; the operations are in their fixed slot order.
class IFms {
public:
    virtual void enterChar(char16_t character) = 0;
    virtual void pressKey(std::int32_t key) = 0;
    virtual DisplayPos* getScreen() = 0;
    virtual bool hasMessage() = 0;
    virtual bool isExecLit() = 0;
    virtual float getN1Limit2() = 0;
    virtual float getN1Limit1() = 0;
    virtual const char* thrustModeLabel() = 0;
    virtual std::int32_t getThrustMode() = 0;
    virtual bool isMsgLit() = 0;
    virtual void clearMsgLight() = 0;
    virtual float getSpeedBug(std::int32_t index) = 0;
    virtual bool isKeyboardMode() = 0;
    virtual bool toggleKeyboardMode() = 0;

protected:
    ~IFms() = default;
};
