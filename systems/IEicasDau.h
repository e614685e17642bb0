#pragma once

#include <cstdint>

// The master caution and its twelve annunciator channels as the reporting
// systems and the panel's gauges see them, in the fixed slot order.
class IEicasDau {
public:
    virtual void setCaution(int channel, bool on) = 0;
    virtual bool getCaution(int channel) = 0;
    virtual void setCaution2(int channel, bool on) = 0;
    virtual bool getCaution2(int channel) = 0;
    virtual bool isAnnunciatorLit(int channel) = 0;
    virtual bool resetMasterCaution() = 0;
    virtual std::int32_t pressRecall() = 0;
    virtual bool isReservedCautionFlagSet() = 0;
    virtual bool isMasterCautionActive() = 0;

protected:
    ~IEicasDau() = default;
};
