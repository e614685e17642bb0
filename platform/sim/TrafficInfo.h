#pragma once

#include <cstdint>

// The simulator's traffic service, offered by the panel services under the
// name "ITrafficInfo". The panel services hand out a provider object; its
// third operation, asked for the same name, gives the service. Operations are
// in slot order; the ones before slot 8 and slots 11, 13 and 14 are not used
// by the aircraft and answer nothing.
namespace platform::sim {

inline constexpr const char* TRAFFIC_SERVICE_NAME = "ITrafficInfo";
inline constexpr int TRAFFIC_MAX_AIRCRAFT = 60;

class ITrafficInfo {
public:
    virtual void reserved0() {}
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual void reserved3() {}
    virtual void reserved4() {}
    virtual void reserved5() {}
    virtual void reserved6() {}
    virtual void reserved7() {}
    // 8, 9: the id of a variable or of a unit by name; -1 when unknown.
    virtual std::int32_t variableId(const char* name) = 0;
    virtual std::int32_t unitId(const char* name) = 0;
    // 10: the ids of up to max aircraft within radius metres; their count.
    virtual std::int32_t aircraftWithin(double radius, std::int32_t max, std::int32_t* ids) = 0;
    virtual void reserved11() {}
    // 12: a variable of an aircraft in a unit; false when it has none.
    virtual bool value(std::int32_t aircraft, std::int32_t variable, std::int32_t unit, double* out,
                       std::int32_t index) = 0;
    virtual void reserved13() {}
    virtual void reserved14() {}
    // 15: non-zero when the aircraft are those of a multiplayer network.
    virtual std::int32_t isNetwork() = 0;
    // 16: the aircraft's title, owned by the service; null when unknown.
    virtual const char* title(std::int32_t aircraft) = 0;

protected:
    ~ITrafficInfo() = default;
};

// What the panel services hand out for "ITrafficInfo".
class ITrafficProvider {
public:
    virtual void reserved0() {}
    virtual void reserved1() {}
    // 2: the service by name, null when it is not offered.
    virtual ITrafficInfo* service(const char* name) = 0;

protected:
    ~ITrafficProvider() = default;
};

}  // namespace platform::sim
