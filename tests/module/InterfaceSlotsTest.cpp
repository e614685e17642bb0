#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "displays/IPanelElement.h"
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IPowerSource.h"

// The outside gauges are compiled against each interface's operations in a
// fixed order and call them by their place in the virtual table. Two
// declarations that change places still build and still answer to their names,
// but every gauge then reaches the wrong operation. The host's call tables list
// each interface's operations in that fixed order, so each one's slot must be
// its place in the list.

namespace {

// The displays' tables that reach operations of IPanelElement, checked below.
const char* const PANEL_ELEMENT_TABLES[] = {"cdu", "eng", "finfo"};

// A table of the scenario "call" and how many operations its interface has;
// the slot its entries of a further interface begin at (the panel element's
// brightness knob sits in slots 4 to 6 of its interface).
struct TableSize {
    const char* system;
    int operations;
    int furtherFrom = 0;
};

// One interface with the interfaces it hands out or that share its object.
struct Family {
    const char* name;
    std::vector<TableSize> tables;
};

const std::vector<Family>& families() {
    static const std::vector<Family> all = {
        {"Electric", {{"electric", 59}, {"battery", 7}, {"gpu", 3}, {"generator1", 3}, {"generator2", 3}, {"apu", 10}}},
        {"JetEngine", {{"engine1", 31}, {"engine2", 31}}},
        {"Hydraulic", {{"hydraulic1", 9}, {"hydraulic2", 9}}},
        {"Adc", {{"adc", 11}}},
        {"Baro", {{"baro", 17}}},
        {"Gps", {{"gps", 7}}},
        {"Irs", {{"irs1", 20}, {"irs2", 20}}},
        {"RadAlt", {{"radalt", 4}}},
        {"Gpws", {{"gpws", 3}}},
        {"Callouts", {{"callouts", 2}}},
        {"Wxr", {{"wxr", 1}}},
        {"FuelSystem", {{"fuel", 41}}},
        {"Mechanisation", {{"mechanisation", 69}}},
        {"Pressure", {{"pressure", 14}}},
        {"Pneumatic", {{"pneumatic", 70}}},
        {"Lights", {{"lights", 40}}},
        {"Aws", {{"aws", 4}}},
        {"EicasDau", {{"eicasdau", 9}}},
        {"Clock", {{"clock", 24}}},
        {"Radio", {{"radio", 22}, {"radio1", 48}, {"radio2", 48}}},
        {"Autopilot", {{"autopilot", 80}}},
        {"Fms", {{"fms", 14}}},
        {"Pfd", {{"pfd1", 3, 4}, {"pfd2", 3, 4}}},
        {"Ehsi", {{"ehsi1", 23, 4}, {"ehsi2", 23, 4}}},
        {"IrsDisplay", {{"irs", 10}}},
    };
    return all;
}

void PrintTo(const Family& family, std::ostream* out) { *out << family.name; }

const host::InterfaceTable* findTable(const std::string& system) {
    for (const host::InterfaceTable* t : host::interfaceTables())
        if (system == t->system) return t;
    return nullptr;
}

// An operation named with the slot the gauges call it through.
struct Slot {
    const char* name;
    int slot;
};
#define SLOT(Interface, name) Slot{#name, host::virtualSlot(&Interface::name)}

// Row k of a table in the gauges' order must sit in slot first + k.
void expectInOrder(const char* interfaceName, const std::vector<Slot>& rows, int first = 0) {
    for (size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(rows[k].slot, first + int(k)) << interfaceName << "::" << rows[k].name << " sits in slot "
                                                << rows[k].slot << "; the gauges call it in slot " << first + int(k);
}

// Members whose place the slot helper is checked against.
class Probe {
public:
    virtual ~Probe() = default;
    virtual int first() { return 1; }
    virtual void second(int) {}
    virtual double third(double, bool) { return 0; }
    int plain() { return 0; }
};

class ProbeInterface {
public:
    virtual void a() = 0;
    virtual float b(int) = 0;
    virtual const char* c() = 0;

protected:
    ~ProbeInterface() = default;
};

}  // namespace

TEST(InterfaceSlots, SlotIsThePlaceInTheVirtualTable) {
    // A virtual destructor takes two places in front of the others.
    EXPECT_EQ(host::virtualSlot(&Probe::first), 2);
    EXPECT_EQ(host::virtualSlot(&Probe::second), 3);
    EXPECT_EQ(host::virtualSlot(&Probe::third), 4);
    EXPECT_EQ(host::virtualSlot(&Probe::plain), -1);
    EXPECT_EQ(host::virtualSlot(&ProbeInterface::a), 0);
    EXPECT_EQ(host::virtualSlot(&ProbeInterface::b), 1);
    EXPECT_EQ(host::virtualSlot(&ProbeInterface::c), 2);
}

class InterfaceFamilySlots : public ::testing::TestWithParam<Family> {};

// Each table holds its interface whole, in the gauges' order; the entries
// reached through a further interface of the object (the IRS keypad) follow,
// in that interface's order.
TEST_P(InterfaceFamilySlots, EveryOperationSitsInItsPlace) {
    for (const TableSize& size : GetParam().tables) {
        SCOPED_TRACE(size.system);
        const host::InterfaceTable* table = findTable(size.system);
        ASSERT_NE(table, nullptr) << "no call table " << size.system;
        std::vector<Slot> own, further;
        for (const host::Operation& o : table->operations) (o.via ? further : own).push_back({o.name, o.slot});
        EXPECT_EQ(int(own.size()), size.operations) << size.system << " lists all its interface's operations";
        expectInOrder(size.system, own);
        expectInOrder(size.system, further, size.furtherFrom);
    }
}

INSTANTIATE_TEST_SUITE_P(Module, InterfaceFamilySlots, ::testing::ValuesIn(families()),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

TEST(InterfaceSlots, EveryCallTableBelongsToAFamily) {
    std::set<std::string> claimed(std::begin(PANEL_ELEMENT_TABLES), std::end(PANEL_ELEMENT_TABLES));
    for (const Family& f : families())
        for (const TableSize& t : f.tables) claimed.insert(t.system);
    for (const host::InterfaceTable* t : host::interfaceTables())
        EXPECT_TRUE(claimed.count(t->system))
            << "call table " << t->system << " is in no family: its slots go unchecked";
}

TEST(InterfaceSlots, AircraftHandsOutEveryInterfaceInItsPlace) {
    const std::vector<Slot> aircraft = {
        SLOT(IAircraft, notifySystems),
        SLOT(IAircraft, variant),
        SLOT(IAircraft, getDisplay),
        SLOT(IAircraft, getPfd1),
        SLOT(IAircraft, getPfd2),
        SLOT(IAircraft, getEhsi1),
        SLOT(IAircraft, getEhsi2),
        SLOT(IAircraft, getIrsDisplay),
        SLOT(IAircraft, getEngine1),
        SLOT(IAircraft, getEngine2),
        SLOT(IAircraft, getEngine3),
        SLOT(IAircraft, getEngine4),
        SLOT(IAircraft, getHydraulic1),
        SLOT(IAircraft, getHydraulic2),
        SLOT(IAircraft, getHydraulic3),
        SLOT(IAircraft, getHydraulic4),
        SLOT(IAircraft, getAdc),
        SLOT(IAircraft, getGps),
        SLOT(IAircraft, getIrs1),
        SLOT(IAircraft, getIrs2),
        SLOT(IAircraft, getGpws),
        SLOT(IAircraft, getBaro),
        SLOT(IAircraft, getRadAlt),
        SLOT(IAircraft, getFuelSystem),
        SLOT(IAircraft, getMechanisation),
        SLOT(IAircraft, getPressure),
        SLOT(IAircraft, getAutopilot),
        SLOT(IAircraft, getRadio),
        SLOT(IAircraft, getPneumatic),
        SLOT(IAircraft, getElectric),
        SLOT(IAircraft, getEicasDau),
        SLOT(IAircraft, getTcas),
        SLOT(IAircraft, getAws),
        SLOT(IAircraft, getFms),
        SLOT(IAircraft, getLights),
        SLOT(IAircraft, getClock),
        SLOT(IAircraft, getWxr),
        SLOT(IAircraft, getCallouts),
        SLOT(IAircraft, getTime),
        SLOT(IAircraft, getFrameTime),
        SLOT(IAircraft, isInitialised),
    };
    expectInOrder("IAircraft", aircraft);
}

TEST(InterfaceSlots, DisplaysOfferTheirOperationsInPlace) {
    const std::vector<Slot> panelElement = {
        SLOT(IPanelElement, update),
        SLOT(IPanelElement, loadSettings),
        SLOT(IPanelElement, draw),
        SLOT(IPanelElement, markImageOpaque),
        SLOT(IPanelElement, getBrightness),
        SLOT(IPanelElement, setBrightness),
        SLOT(IPanelElement, adjustBrightness),
        SLOT(IPanelElement, isUnpowered),
        SLOT(IPanelElement, isFrameDue),
        SLOT(IPanelElement, addElectricalLoad),
        SLOT(IPanelElement, updatePower),
        SLOT(IPanelElement, saveState),
        SLOT(IPanelElement, loadState),
        SLOT(IPanelElement, clear),
        SLOT(IPanelElement, dimOverlay),
    };
    expectInOrder("IPanelElement", panelElement);
    // The CDU's brightness knob reaches three of them, the engine and flight
    // information displays' power one.
    for (const char* name : PANEL_ELEMENT_TABLES) {
        const host::InterfaceTable* table = findTable(name);
        ASSERT_NE(table, nullptr) << name;
        for (const host::Operation& o : table->operations) {
            int expected = -1;
            for (size_t k = 0; k < panelElement.size(); ++k)
                if (std::string(o.name) == panelElement[k].name) expected = int(k);
            EXPECT_EQ(o.slot, expected) << name << " " << o.name;
        }
    }
}

// Every source of the network begins with the ten slots of IPowerSource.
TEST(InterfaceSlots, PowerSourcesKeepTheSharedSlotsFirst) {
    const std::vector<Slot> powerSource = {
        SLOT(IPowerSource, getVoltage),
        SLOT(IPowerSource, getNominalVoltage),
        SLOT(IPowerSource, getLoad),
        SLOT(IPowerSource, isConnected),
        SLOT(IPowerSource, setConnected),
        SLOT(IPowerSource, toggleConnected),
        SLOT(IPowerSource, update),
        SLOT(IPowerSource, readSettings),
        SLOT(IPowerSource, saveBase),
        SLOT(IPowerSource, loadBase),
    };
    expectInOrder("IPowerSource", powerSource);
}
