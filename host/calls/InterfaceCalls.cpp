/*
 * Turns scenario words into calls on the aircraft's system interfaces. A system name picks a table
 * from interfaceTables, and an operation name picks an entry in that table. callInterface checks
 * the argument count, finds the live interface through the table's finder, follows the operation's
 * via hop if it has one, and runs the operation. addInterfaceCalls registers all of this as the
 * scenario's `call` command and as an `expect call` value source, each with a syntax check that
 * needs no running module.
 */
#include "host/calls/InterfaceCalls.h"

#include <stdexcept>

#include "host/Scenario.h"

namespace host {

namespace {

// Searches in list order, so the first table with a matching name wins. A miss throws with every
// known system name listed, so a typo shows the valid choices.
const InterfaceTable& findTable(const std::string& system) {
    for (const InterfaceTable* t : interfaceTables())
        if (system == t->system) return *t;
    std::string known;
    // The separator is added only once known already holds text, giving "a, b, c" with no leading
    // comma.
    for (const InterfaceTable* t : interfaceTables()) known += std::string(known.empty() ? "" : ", ") + t->system;
    throw std::invalid_argument("no system '" + system + "' (known: " + known + ")");
}

// Matches the exact spelling of the member name. An unknown name throws, listing the table's
// operations in slot order.
const Operation& findOperation(const InterfaceTable& table, const std::string& operation) {
    for (const Operation& o : table.operations)
        if (operation == o.name) return o;
    std::string known;
    for (const Operation& o : table.operations) known += std::string(known.empty() ? "" : ", ") + o.name;
    throw std::invalid_argument(std::string(table.system) + " has no operation '" + operation + "' (known: " + known +
                                ")");
}

}  // namespace

// Needs only the tables, not a running aircraft, which lets the syntax checks use it before the
// module exists.
int interfaceArity(const std::string& system, const std::string& operation) {
    return findOperation(findTable(system), operation).arity;
}

CallResult callInterface(IAircraft* root, const std::string& system, const std::string& operation,
                         const std::vector<std::string>& args) {
    const InterfaceTable& table = findTable(system);
    const Operation& o = findOperation(table, operation);
    // Checked before the target is looked up, so a wrong count is reported even when the system is
    // not built yet. An operation of arity 2 given three words fails with "takes 2 argument(s),
    // not 3".
    if (int(args.size()) != o.arity)
        throw std::invalid_argument(system + " " + operation + " takes " + std::to_string(o.arity) +
                                    " argument(s), not " + std::to_string(args.size()));
    // A null root and a finder that returns null both mean the system is not there yet, for
    // example before the module's first tick.
    void* target = root ? table.find(root) : nullptr;
    if (!target) throw std::invalid_argument(system + " does not exist (yet): has the module ticked?");
    // For an operation of a further interface, via converts the table's interface. A null there
    // means the object lacks that interface, which is reported apart from a missing system.
    if (o.via) target = o.via(target);
    if (!target) throw std::invalid_argument(system + " does not offer " + operation);
    // run parses every word before invoking the member, so a word that fails to parse leaves the
    // system unchanged. With arity zero, no word is read.
    return o.run(target, args.data());
}

// Prints each table in list order with its operations. An operation without a signature function
// gets one WORD per argument.
void listInterfaceCalls(std::ostream& out) {
    out << "call SYSTEM OPERATION [ARGS]: WHOLE a whole number, REAL any number, 0|1 a flag;\n"
           "-> what it gives back (printed by call, compared by expect call).\n";
    for (const InterfaceTable* t : interfaceTables()) {
        out << "\n" << t->system << "\n";
        for (const Operation& o : t->operations) {
            out << "  " << o.name;
            if (o.signature)
                out << o.signature();
            else
                for (int i = 0; i < o.arity; ++i) out << " WORD";
            out << "\n";
        }
    }
}

// Registers the command and the expect source. Each one repeats its own size check, because it
// receives the words directly.
void addInterfaceCalls(Scenario& scenario) {
    // The system, the operation and the number of arguments are known before
    // the module runs; the arguments' values are checked as the call runs.
    const auto callSyntax = [](const Scenario::Args& a) {
        if (a.size() < 2) throw std::invalid_argument("usage: call SYSTEM OPERATION [ARGS]");
        // The arity lookup throws on an unknown system or operation, so a misspelt call fails when
        // the scenario is checked, not when it runs.
        const size_t arity = size_t(interfaceArity(a[0], a[1]));
        // a.size() is at least 2 here, so the subtraction cannot wrap.
        if (a.size() - 2 != arity)
            throw std::invalid_argument(a[0] + " " + a[1] + " takes " + std::to_string(arity) + " argument(s), not " +
                                        std::to_string(a.size() - 2));
    };
    // For `expect call`, the words after the call's arguments belong to the expectation, so the
    // count is checked at run time instead; here only the names are checked.
    const auto expectCallSyntax = [&scenario](const Scenario::Args& a) {
        if (a.size() < 2) throw std::invalid_argument(scenario.sourceUsage("call"));
        interfaceArity(a[0], a[1]);
    };
    scenario.addCommand(
        "call",
        [&scenario](Simulator& sim, const Scenario::Args& a) {
            if (a.size() < 2) throw std::invalid_argument("usage: call SYSTEM OPERATION [ARGS]");
            // The arguments are every word after the system and the operation. A number prints as
            // "call SYSTEM OP = value", text prints quoted, and a void result prints nothing.
            CallResult r = callInterface(sim.aircraft(), a[0], a[1], Scenario::Args(a.begin() + 2, a.end()));
            if (const double* v = std::get_if<double>(&r))
                scenario.output() << "call " << a[0] << " " << a[1] << " = " << *v << "\n";
            else if (const std::string* text = std::get_if<std::string>(&r))
                scenario.output() << "call " << a[0] << " " << a[1] << " = \"" << *text << "\"\n";
            // After ground power is offered, warns if the simulated world will hold it back. The
            // call itself has already run by this point.
            if (a[0] == "gpu" && a[1] == "setAvailable") {
                const std::string why = groundPowerHeldBack(sim);
                if (!why.empty())
                    scenario.output() << "call gpu setAvailable: ground power will not come while " << why << "\n";
            }
        },
        callSyntax);
    scenario.addExpectSource(
        "call", "call SYSTEM OPERATION [ARGS]",
        [&scenario](Simulator& sim, const Scenario::Args& a) {
            if (a.size() < 2) throw std::invalid_argument(scenario.sourceUsage("call"));
            const size_t arity = size_t(interfaceArity(a[0], a[1]));
            // Fewer words than the operation takes is an error; any extra words are left for the
            // expectation.
            if (a.size() < 2 + arity) throw std::invalid_argument(scenario.sourceUsage("call"));
            CallResult r =
                callInterface(sim.aircraft(), a[0], a[1], Scenario::Args(a.begin() + 2, a.begin() + 2 + arity));
            const double* value = std::get_if<double>(&r);
            // Only numeric results can be compared, so a text or void result is rejected with the
            // scenario's reading word.
            if (!value) throw std::invalid_argument(a[0] + " " + a[1] + " has no value to " + scenario.reading());
            std::string what = "call " + a[0] + " " + a[1];
            for (size_t i = 0; i < arity; ++i) what += " " + a[2 + i];
            // The third field is the number of words consumed, 2 + arity. For example, an
            // operation of arity 1 in `call S OP 5 ...` uses three words.
            return Scenario::Probe{*value, what, 2 + arity};
        },
        expectCallSyntax);
}

}  // namespace host
