/*
 * Routes allocations to the platform heap calls on g_privateHeap.
 */
#include "core/PrivateHeap.h"

platform::os::Heap* g_privateHeap = nullptr;

void* operatorNewPrivateHeap(std::size_t size) noexcept { return platform::os::heapAlloc(g_privateHeap, size); }

void operatorDeletePrivateHeap(void* block) noexcept { platform::os::heapFree(g_privateHeap, block); }
