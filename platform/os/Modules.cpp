#include "platform/os/Modules.h"

#include <strings.h>

#include <string>
#include <vector>

namespace platform::os {

namespace {

// Each loaded name once; its handle is its place in the list, from 1.
std::vector<std::string>& loaded() {
    static std::vector<std::string> names;
    return names;
}

std::size_t find(const char* fileName) {
    const auto& names = loaded();
    for (std::size_t i = 0; fileName && i < names.size(); ++i)
        if (::strcasecmp(names[i].c_str(), fileName) == 0) return i + 1;
    return 0;
}

}  // namespace

ModuleHandle moduleHandle(const char* fileName) { return find(fileName); }

void moduleLoaded(const char* fileName) {
    if (!fileName || find(fileName)) return;
    // A name that was unloaded left its place empty; reuse none, so an old
    // handle never names another module.
    loaded().push_back(fileName);
}

void moduleUnloaded(const char* fileName) {
    if (const std::size_t at = find(fileName)) loaded()[at - 1].clear();
}

}  // namespace platform::os
