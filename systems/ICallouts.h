#pragma once

// The first officer's audible checklists as the panel's gauges see them, in
// their fixed slot order.
class ICallouts {
public:
    virtual int toggleChecklist(int index) = 0;
    virtual int getChecklistState(int index) = 0;

protected:
    ~ICallouts() = default;
};
