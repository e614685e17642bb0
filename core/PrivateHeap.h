#pragma once

#include <cstddef>

#include "platform/os/Heap.h"

// The module's one private heap, created at the first initialisation and
// destroyed at the last shutdown.
extern platform::os::Heap* g_privateHeap;

// Blocks from the module's private heap: zero-filled, null when the heap
// cannot supply them, never throwing.
void* operatorNewPrivateHeap(std::size_t size) noexcept;
void operatorDeletePrivateHeap(void* block) noexcept;

// Base for classes that live on the private heap. The allocation function is
// noexcept so that a failed allocation yields null instead of constructing.
struct PrivateHeapObject {
    static void* operator new(std::size_t size) noexcept { return operatorNewPrivateHeap(size); }
    static void operator delete(void* block) noexcept { operatorDeletePrivateHeap(block); }
};
