#include "module/PrivateHeap.h"

#include "module/ModuleGlobals.h"

void* operatorNewPrivateHeap(std::size_t size) noexcept { return platform::os::heapAlloc(g_privateHeap, size); }

void operatorDeletePrivateHeap(void* block) noexcept { platform::os::heapFree(g_privateHeap, block); }
