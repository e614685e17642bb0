/*
 * Empty defaults for every System operation, so a system overrides only what it uses. By default,
 * key presses are not consumed and key events are not wanted.
 */
#include "core/System.h"

System::~System() = default;
void System::update(Aircraft*) {}
void System::onNotify(Aircraft*) {}
void System::readSettings(Aircraft*) {}
bool System::onKeyDown(Aircraft*, int, bool, bool) { return false; }
void System::onKeyEvent(std::int32_t, std::uint32_t) {}
bool System::wantsKeyEvents() { return false; }
void System::addElectricalLoad(Aircraft*, ElectricalLoads&) {}
void System::updatePower(Aircraft*) {}
void System::saveState(FlightFileContext*) {}
void System::loadState(FlightFileContext*) {}
