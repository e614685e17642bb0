#pragma once

#include "host/Module.h"
#include "module/SimAccess.h"

namespace host {

// The module's code linked into the program (tests, benchmarks), as the
// simulator would see a loaded build. Only programs that link the module's
// code may include this.
inline ModuleHandle linkedModule() {
    ModuleHandle m;
    m.linkage = &Linkage;
    m.imports = ImportTable;
    m.path = "linked";
    return m;
}

}  // namespace host
