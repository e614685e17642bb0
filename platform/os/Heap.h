#pragma once

#include <cstddef>

// A private heap in the shape of the Windows heap functions: blocks are
// zero-filled, a failed allocation returns null, nothing throws. The byte
// count lets tests check that a shutdown returned every block.
namespace platform::os {

struct Heap;

Heap* heapCreate(std::size_t initialSize, std::size_t maximumSize) noexcept;
void* heapAlloc(Heap* heap, std::size_t size) noexcept;
void heapFree(Heap* heap, void* block) noexcept;
// Frees every block still allocated, then the heap itself.
void heapDestroy(Heap* heap) noexcept;

std::size_t heapBytesInUse(const Heap* heap) noexcept;
std::size_t heapBlocksInUse(const Heap* heap) noexcept;

// Number of heaps alive in the process, for tests of module start and stop.
int heapsAlive() noexcept;
// The blocks the last heapDestroy still found allocated: what a shutdown
// failed to return.
std::size_t heapBlocksAtLastDestroy() noexcept;

}  // namespace platform::os
