/*
 * Loads a module build as a shared library and finds the two records a simulator would use,
 * unloads it, names the build paths, and lays out a simulator folder. Build, data and fixture
 * locations come from compile-time macros when those are defined.
 */
#include "host/Module.h"

#include <dlfcn.h>

namespace host {

ModuleHandle loadModule(const std::string& path, std::string& error) {
    ModuleHandle m;
    // RTLD_NOW resolves every symbol at load, so a missing import fails here with dlerror's text;
    // RTLD_LOCAL keeps one build's symbols from binding another's.
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = ::dlerror();
        error = e ? e : "cannot load module";
        return m;
    }
    auto* linkage = static_cast<ModuleLinkage*>(::dlsym(lib, "Linkage"));
    auto* imports = static_cast<ImportEntry*>(::dlsym(lib, "ImportTable"));
    if (!linkage || !imports) {
        error = "module exports no Linkage or ImportTable: " + path;
        ::dlclose(lib);
        return m;
    }
    m.linkage = linkage;
    m.imports = imports;
    m.library = lib;
    m.path = path;
    return m;
}

void unloadModule(ModuleHandle& module) {
    if (module.library) ::dlclose(module.library);
    // Resetting the handle makes a second unload do nothing.
    module = ModuleHandle{};
}

std::string modulePath(int variant) {
#ifdef LOGIC_MODULE_DIR
    std::string dir = LOGIC_MODULE_DIR;
#else
    std::string dir = ".";
#endif
    // Variant 734 without LOGIC_MODULE_DIR gives "./logic734.so".
    return dir + "/logic" + std::to_string(variant) + ".so";
}

}  // namespace host

#include <filesystem>

namespace host {

void prepareSimulatorFolder(const std::string& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(root, ec);
#ifdef HOST_DATA_DIR
    // Copy errors land in ec and are ignored; skip_existing keeps files already in the folder.
    fs::copy(fs::path(HOST_DATA_DIR) / "simfolder", root,
             fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
#endif
#ifdef HOST_NAVDB_FIXTURE
    fs::path database = fs::path(root) / "Kovrant" / "Nd" / "nd.mdb";
    fs::create_directories(database.parent_path(), ec);
    fs::copy_file(HOST_NAVDB_FIXTURE, database, fs::copy_options::skip_existing, ec);
#endif
}

}  // namespace host
