#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "host/Arguments.h"

class IAircraft;

namespace host {

// What an interface operation returns to a scenario: nothing, a number (true
// is 1; an interface handed out is 1 when present) or a text.
using CallResult = std::variant<std::monostate, double, std::string>;

// One operation of an interface: its name as the interface spells it, the
// number of arguments and how to run it on the interface with scenario words.
struct Operation {
    const char* name;
    int arity;
    CallResult (*run)(void* target, const std::string* args);
    // The interface the operation belongs to, from the table's own; null when
    // they are the same. A null result means the object does not offer it.
    void* (*via)(void* tableInterface) = nullptr;
    // Where the gauges find it: its place in its interface's virtual table.
    int slot = -1;
    // Its argument words and result as `simhost --calls` lists them
    // (" WHOLE REAL -> 0|1"); null: as many WORDs as it takes.
    std::string (*signature)() = nullptr;
};

// The operations of one system's interface, as the panel's gauges reach them.
struct InterfaceTable {
    const char* system;                 // the scenario's name, "electric"
    void* (*find)(IAircraft* root);     // the interface, as its own type, or null
    std::vector<Operation> operations;  // in the slot order the gauges are compiled against
};

// The virtual-table slot a member function is called through, as a gauge
// compiled against the interface calls it; -1 for a non-virtual one. Read
// from the member pointer as the Itanium C++ ABI lays it out (ARM keeps the
// virtual mark in the adjustment, the others in the pointer's low bit).
template <class M>
int virtualSlot(M member) {
    static_assert(std::is_member_function_pointer_v<M>);
    struct Representation {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(M) == sizeof(Representation), "an Itanium C++ ABI member pointer");
    Representation r;
    std::memcpy(&r, &member, sizeof r);
#if defined(__arm__) || defined(__aarch64__)
    if (!(r.adjustment & 1)) return -1;
    return int(r.pointer / sizeof(void*));
#else
    if (!(r.pointer & 1)) return -1;
    return int((r.pointer - 1) / sizeof(void*));
#endif
}

namespace call_detail {

template <class R>
CallResult result(R r) {
    if constexpr (std::is_same_v<R, const char*>)
        return std::string(r ? r : "");
    else if constexpr (std::is_pointer_v<R>)
        return r ? 1.0 : 0.0;
    else
        return double(r);
}

// The word a parameter takes, or a result gives, in the listing of the calls.
template <class T>
const char* typeWord() {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, bool>)
        return "0|1";
    else if constexpr (std::is_same_v<V, const char*>)
        return "TEXT";
    else if constexpr (std::is_pointer_v<V>)
        return "0|1 (present)";
    else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>)
        return "WHOLE";
    else
        return "REAL";
}

template <auto F>
struct Caller;

// Each argument word goes through the shared parser for the parameter's type.
template <class I, class R, class... A, R (I::*F)(A...)>
struct Caller<F> {
    static constexpr int arity = int(sizeof...(A));

    static CallResult run(void* target, const std::string* args) {
        return call(*static_cast<I*>(target), args, std::index_sequence_for<A...>{});
    }

    static std::string signature() {
        std::string words;
        ((words += std::string(" ") + typeWord<A>()), ...);
        if constexpr (!std::is_void_v<R>) words += std::string(" -> ") + typeWord<R>();
        return words;
    }

    template <std::size_t... N>
    static CallResult call(I& target, [[maybe_unused]] const std::string* args, std::index_sequence<N...>) {
        // Every word is parsed before the operation runs, so a bad one changes nothing.
        [[maybe_unused]] std::tuple<std::remove_cvref_t<A>...> values{parseArgument<A>(args[N])...};
        if constexpr (std::is_void_v<R>) {
            (target.*F)(std::get<N>(values)...);
            return std::monostate{};
        } else {
            return result((target.*F)(std::get<N>(values)...));
        }
    }
};

}  // namespace call_detail

template <auto F>
Operation operation(const char* name) {
    return Operation{name,           call_detail::Caller<F>::arity, &call_detail::Caller<F>::run, nullptr,
                     virtualSlot(F), &call_detail::Caller<F>::signature};
}

// OPERATION(IClock, pressChrono1): the member and its name, spelled once.
#define OPERATION(Interface, name) ::host::operation<&Interface::name>(#name)

// An operation of a further interface of the same object, reached from the
// table's interface by via.
template <auto F>
Operation operationVia(const char* name, void* (*via)(void*)) {
    Operation o = operation<F>(name);
    o.via = via;
    return o;
}
#define OPERATION_VIA(Interface, name, via) ::host::operationVia<&Interface::name>(#name, via)

// Every interface table, in the order "call" lists them (CallTables.cpp).
const std::vector<const InterfaceTable*>& interfaceTables();

}  // namespace host
