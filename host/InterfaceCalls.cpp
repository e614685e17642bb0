/*
 * Lets scenario scripts run members of the aircraft's system interfaces by name, with numbers for
 * arguments. A static list of tables maps each system name to a function that finds that interface
 * from the aircraft root, and to its operations. Each operation is a template-generated
 * trampoline: it converts the doubles to the member's parameter types, calls the member through a
 * void pointer and turns any return value into an optional double. callInterface looks up the
 * table and the operation, checks the argument count, finds the live interface and runs it.
 * addInterfaceCalls builds the scenario's "call" command and the "call" kind of expect on that.
 */
#include "host/InterfaceCalls.h"

#include <cmath>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "host/Scenario.h"
#include "module/IAircraft.h"
#include "systems/IApu.h"
#include "systems/IBattery.h"
#include "systems/IEicasDau.h"
#include "systems/IElectric.h"
#include "systems/IGenerator.h"
#include "systems/IGpu.h"

namespace host {

namespace {

using Result = std::optional<double>;

// Scenario numbers to the argument types the interfaces take.
template <class T>
T argument(double v) {
    // bool is true for any nonzero number. Integers round to the nearest value, halves away from
    // zero, so 2.6 gives 3 and -1.5 gives -2. Other types are a plain conversion.
    if constexpr (std::is_same_v<T, bool>)
        return v != 0;
    else if constexpr (std::is_integral_v<T>)
        return T(std::lround(v));
    else
        return T(v);
}

template <class R>
Result result(R r) {
    // Non-void returns become a double. A bool reads 1 or 0, and a pointer reads 1 when non-null.
    if constexpr (std::is_pointer_v<R>)
        return r ? 1.0 : 0.0;  // an interface handed out: present or not
    else
        return double(r);
}

// Calls one member of an interface with scenario numbers for its arguments.
template <auto F>
struct Caller;

// The partial specialization deduces the interface, return and parameter types from the member
// pointer itself, so a table entry needs only the member's address. Only a pointer to a non-const
// member function matches this pattern; any other finds the primary template undefined and fails
// to compile.
template <class I, class R, class... A, R (I::*F)(A...)>
struct Caller<F> {
    using Interface = I;
    // run reads exactly this many entries of args without checking, so callers must supply the
    // count first.
    static constexpr int arity = int(sizeof...(A));

    // target must point to an object of type I, as the table's find function returns it; the cast
    // is not checked.
    static Result run(void* target, const double* args) {
        return call(*static_cast<I*>(target), args, std::index_sequence_for<A...>{});
    }

    // The index pack pairs each parameter type with args[N], N running from 0 to arity-1. For a
    // member with no parameters args is never read, hence maybe_unused.
    template <std::size_t... N>
    static Result call(I& target, [[maybe_unused]] const double* args, std::index_sequence<N...>) {
        if constexpr (std::is_void_v<R>) {
            (target.*F)(argument<A>(args[N])...);
            // A void member yields an empty result, which callers treat as "no value".
            return std::nullopt;
        } else {
            return result((target.*F)(argument<A>(args[N])...));
        }
    }
};

// A type-erased operation: its scenario name, its parameter count and the trampoline that runs it.
struct Operation {
    const char* name;
    int arity;
    Result (*run)(void* target, const double* args);
};

template <auto F>
Operation op(const char* name) {
    return Operation{name, Caller<F>::arity, &Caller<F>::run};
}

// Stringizing the member name keeps the scenario's operation name identical to the member called.
#define OPERATION(Interface, name) op<&Interface::name>(#name)

struct InterfaceTable {
    const char* system;
    // Returns nullptr when the interface is not there, or when the electric system it hangs from
    // is missing.
    void* (*find)(IAircraft* root);  // the interface, as its own type
    std::vector<Operation> operations;
};

IElectric* electric(IAircraft* root) { return root->getElectric(); }

// One table per interface, each in its slot order.
const std::vector<InterfaceTable>& tables() {
    // Built once, on first use, as a function-local static. generator1 and generator2 share the
    // same IGenerator operations but find different objects.
    static const std::vector<InterfaceTable> all = {
        {"electric",
         [](IAircraft* root) -> void* { return electric(root); },
         {
             OPERATION(IElectric, getBattery),
             OPERATION(IElectric, getGpu),
             OPERATION(IElectric, getGenerator1),
             OPERATION(IElectric, getGenerator2),
             OPERATION(IElectric, getApu),
             OPERATION(IElectric, isAnnunciatorPowerAvailable),
             OPERATION(IElectric, isOnBatteryOnly),
             OPERATION(IElectric, isBus2Powered),
             OPERATION(IElectric, isBus3Powered),
             OPERATION(IElectric, isBus10Powered),
             OPERATION(IElectric, isBus6Powered),
             OPERATION(IElectric, isBatteryOn),
             OPERATION(IElectric, setBattery),
             OPERATION(IElectric, toggleBattery),
             OPERATION(IElectric, isBatteryGuardOpen),
             OPERATION(IElectric, toggleBatteryGuard),
             OPERATION(IElectric, isStandbyGuardOpen),
             OPERATION(IElectric, toggleStandbyGuard),
             OPERATION(IElectric, getStandbyPowerSwitch),
             OPERATION(IElectric, incStandbyPowerSwitch),
             OPERATION(IElectric, decStandbyPowerSwitch),
             OPERATION(IElectric, getGen1Switch),
             OPERATION(IElectric, getGen2Switch),
             OPERATION(IElectric, setGen1Switch),
             OPERATION(IElectric, setGen2Switch),
             OPERATION(IElectric, getApuGen1Switch),
             OPERATION(IElectric, getApuGen2Switch),
             OPERATION(IElectric, setApuGen1Switch),
             OPERATION(IElectric, setApuGen2Switch),
             OPERATION(IElectric, getGroundPowerSwitch),
             OPERATION(IElectric, setGroundPowerSwitch),
             OPERATION(IElectric, isGalleyPowerOn),
             OPERATION(IElectric, toggleGalleyPower),
             OPERATION(IElectric, isStandbyPowerOffLight),
             OPERATION(IElectric, isBus4OffLight),
             OPERATION(IElectric, isBus5OffLight),
             OPERATION(IElectric, isBus0OffLight),
             OPERATION(IElectric, isBus1OffLight),
             OPERATION(IElectric, isGen1OffBusLight),
             OPERATION(IElectric, isGen2OffBusLight),
             OPERATION(IElectric, isApuGenOffBusLight),
             OPERATION(IElectric, getDcMeterSelector),
             OPERATION(IElectric, incDcMeterSelector),
             OPERATION(IElectric, decDcMeterSelector),
             OPERATION(IElectric, getAcMeterSelector),
             OPERATION(IElectric, incAcMeterSelector),
             OPERATION(IElectric, decAcMeterSelector),
             OPERATION(IElectric, getDcVolts),
             OPERATION(IElectric, getDcAmps),
             OPERATION(IElectric, getAcFrequency),
             OPERATION(IElectric, getAcVolts),
             OPERATION(IElectric, isAuxSwitchOn),
             OPERATION(IElectric, toggleAuxSwitch),
             OPERATION(IElectric, getBus6PowerOnTime),
             OPERATION(IElectric, getBus6PowerOffTime),
             OPERATION(IElectric, getBatteryPowerOnTime),
             OPERATION(IElectric, getBatteryPowerOffTime),
             OPERATION(IElectric, getDcPowerOnTime),
             OPERATION(IElectric, getDcPowerOffTime),
         }},
        {"battery",
         [](IAircraft* root) -> void* {
             // A missing electric system makes the battery read as absent rather than
             // dereferencing null; the other electric children below do the same.
             IElectric* e = electric(root);
             return e ? e->getBattery() : nullptr;
         },
         {
             OPERATION(IBattery, getTemperature),
             OPERATION(IBattery, isConnected),
             OPERATION(IBattery, setConnected),
             OPERATION(IBattery, toggleConnected),
             OPERATION(IBattery, isSupplying),
             OPERATION(IBattery, isGuardOpen),
             OPERATION(IBattery, toggleGuard),
         }},
        {"gpu",
         [](IAircraft* root) -> void* {
             IElectric* e = electric(root);
             return e ? e->getGpu() : nullptr;
         },
         {
             OPERATION(IGpu, isPowerReady),
             OPERATION(IGpu, setAvailable),
             OPERATION(IGpu, clearAvailable),
         }},
        {"generator1",
         [](IAircraft* root) -> void* {
             IElectric* e = electric(root);
             return e ? e->getGenerator1() : nullptr;
         },
         {
             OPERATION(IGenerator, getLoad),
             OPERATION(IGenerator, getDriveTemperature),
             OPERATION(IGenerator, getTemperatureRise),
         }},
        {"generator2",
         [](IAircraft* root) -> void* {
             IElectric* e = electric(root);
             return e ? e->getGenerator2() : nullptr;
         },
         {
             OPERATION(IGenerator, getLoad),
             OPERATION(IGenerator, getDriveTemperature),
             OPERATION(IGenerator, getTemperatureRise),
         }},
        {"apu",
         [](IAircraft* root) -> void* {
             IElectric* e = electric(root);
             return e ? e->getApu() : nullptr;
         },
         {
             OPERATION(IApu, isGeneratorAvailable),
             OPERATION(IApu, getGeneratorLoad),
             OPERATION(IApu, getApuSwitch),
             OPERATION(IApu, setApuSwitch),
             OPERATION(IApu, incApuSwitch),
             OPERATION(IApu, decApuSwitch),
             OPERATION(IApu, getN),
             OPERATION(IApu, getEgt),
             OPERATION(IApu, getFuelFlow),
             OPERATION(IApu, isLowOilPressureLight),
         }},
        {"eicasdau",
         [](IAircraft* root) -> void* { return root->getEicasDau(); },
         {
             OPERATION(IEicasDau, setCaution),
             OPERATION(IEicasDau, getCaution),
             OPERATION(IEicasDau, setCaution2),
             OPERATION(IEicasDau, getCaution2),
             OPERATION(IEicasDau, isAnnunciatorLit),
             OPERATION(IEicasDau, resetMasterCaution),
             OPERATION(IEicasDau, pressRecall),
             OPERATION(IEicasDau, isReservedCautionFlagSet),
             OPERATION(IEicasDau, isMasterCautionActive),
         }},
    };
    return all;
}

#undef OPERATION

// A linear search by name, where the first match wins. On failure the message lists every system,
// comma-separated, in table order.
const InterfaceTable& findTable(const std::string& system) {
    for (const InterfaceTable& t : tables())
        if (system == t.system) return t;
    // `known` is empty only before the first name, which is how the separator is left off the
    // front.
    std::string known;
    for (const InterfaceTable& t : tables()) known += std::string(known.empty() ? "" : ", ") + t.system;
    throw std::invalid_argument("no system '" + system + "' (known: " + known + ")");
}

// Operation names are searched only within the given system's table.
const Operation& findOperation(const InterfaceTable& table, const std::string& operation) {
    for (const Operation& o : table.operations)
        if (operation == o.name) return o;
    throw std::invalid_argument(std::string(table.system) + " has no operation '" + operation + "'");
}

// Converts a[from] through a[from+count-1] with Scenario::number. The caller must make sure `a`
// holds that many words.
std::vector<double> numbers(const Scenario::Args& a, size_t from, size_t count) {
    std::vector<double> v;
    for (size_t i = from; i < from + count; ++i) v.push_back(Scenario::number(a[i]));
    return v;
}

}  // namespace

// Throws for an unknown name before anything runs. This lets expect learn where the arguments end
// before it calls.
int interfaceArity(const std::string& system, const std::string& operation) {
    return findOperation(findTable(system), operation).arity;
}

std::optional<double> callInterface(IAircraft* root, const std::string& system, const std::string& operation,
                                    const std::vector<double>& args) {
    const InterfaceTable& table = findTable(system);
    const Operation& o = findOperation(table, operation);
    // The count is checked before the interface is looked up, so a wrong count is reported even
    // before the module exists.
    if (int(args.size()) != o.arity)
        throw std::invalid_argument(system + " " + operation + " takes " + std::to_string(o.arity) +
                                    " argument(s), not " + std::to_string(args.size()));
    // A null root is treated like a missing interface.
    void* target = root ? table.find(root) : nullptr;
    if (!target) throw std::invalid_argument(system + " does not exist (yet): has the module ticked?");
    // For an operation with no arguments, args.data() may be null; it is never read.
    return o.run(target, args.data());
}

void addInterfaceCalls(Scenario& scenario) {
    // The lambda captures `scenario` by reference, so the scenario must outlive the command. Only
    // operations with a value print a line.
    scenario.addCommand("call", [&scenario](Simulator& sim, const Scenario::Args& a) {
        if (a.size() < 2) throw std::invalid_argument("usage: call SYSTEM OPERATION [ARGS]");
        // Every word after the operation name is an argument; a count that does not match the
        // operation's arity throws in callInterface.
        std::optional<double> r = callInterface(sim.aircraft(), a[0], a[1], numbers(a, 2, a.size() - 2));
        if (r) scenario.output() << "call " << a[0] << " " << a[1] << " = " << *r << "\n";
    });
    scenario.addExpectSource("call", "call SYSTEM OPERATION [ARGS]", [](Simulator& sim, const Scenario::Args& a) {
        if (a.size() < 2) throw std::invalid_argument("usage: expect call SYSTEM OPERATION [ARGS] VALUE [TOLERANCE]");
        // The arity fixes where the arguments end. For an operation of one argument, the words
        // "SYS OP 3 1 0.1" give argument 3, and 1 and 0.1 are left over as VALUE and TOLERANCE.
        const size_t arity = size_t(interfaceArity(a[0], a[1]));
        // This requires only that the arguments themselves are present.
        if (a.size() < 2 + arity)
            throw std::invalid_argument("usage: expect call SYSTEM OPERATION [ARGS] VALUE [TOLERANCE]");
        std::vector<double> args = numbers(a, 2, arity);
        std::optional<double> r = callInterface(sim.aircraft(), a[0], a[1], args);
        // A void operation has nothing to compare, so it cannot be expected.
        if (!r) throw std::invalid_argument(a[0] + " " + a[1] + " has no value to expect");
        std::string what = "call " + a[0] + " " + a[1];
        // The label repeats the argument words as written, not as converted.
        for (size_t i = 0; i < arity; ++i) what += " " + a[2 + i];
        // 2 + arity counts the words read here: system, operation and arguments.
        return Scenario::Probe{*r, what, 2 + arity};
    });
}

}  // namespace host
