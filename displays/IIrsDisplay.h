#pragma once

#include <cstdint>

// The IRS display unit as its panel gauge operates it: the system and display
// selectors, the lamps and the keypad, in the fixed slot order.
class IIrsDisplay {
public:
    virtual bool isRightSystem() = 0;
    virtual void toggleSystem() = 0;
    virtual std::int32_t getDisplaySelect() = 0;  // 0 TEST, 1 TK/GS, 2 PPOS, 3 WIND, 4 HDG/STS
    virtual void displaySelectRight() = 0;
    virtual void displaySelectLeft() = 0;
    virtual bool isClearLit() = 0;
    virtual bool isEnterLit() = 0;
    // The key's character, '0' to '9'.
    virtual void keyPressed(char16_t key) = 0;
    virtual void enter() = 0;
    virtual void clear() = 0;

protected:
    ~IIrsDisplay() = default;
};
