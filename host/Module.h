#pragma once

#include <string>

#include "platform/sim/SimTypes.h"

namespace host {

// A module as the simulator sees it: its two exported records.
struct ModuleHandle {
    ModuleLinkage* linkage = nullptr;
    ImportEntry* imports = nullptr;
    void* library = nullptr;  // dlopen handle, null for a module linked in
    std::string path;
};

// Loads a module build by dlopen and finds its exports; on failure the handle
// is empty and error says why.
ModuleHandle loadModule(const std::string& path, std::string& error);
void unloadModule(ModuleHandle& module);

// The path of a build in the build tree (logic733, logic734, logic735).
std::string modulePath(int variant);

}  // namespace host

namespace host {

// Lays out a simulator folder at root from the bundled one (the aircraft's
// data folders and default preferences) and the fixture navigation database
// (Kovrant/Nd/nd.mdb); existing files are kept.
void prepareSimulatorFolder(const std::string& root);

}  // namespace host
