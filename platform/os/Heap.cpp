/*
 * Builds private heaps on calloc. Each block is preceded by a header that links it into its heap's
 * doubly linked list, and the heap counts the bytes and blocks in use, so heapDestroy can free
 * whatever remains. Two process-wide counters record the heaps alive and what the last destroy
 * found.
 */
#include "platform/os/Heap.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace platform::os {

namespace {

// Every block carries a header that links it into its heap, so that destroying
// the heap can return what its users did not.
struct alignas(std::max_align_t) BlockHeader {
    BlockHeader* prev;
    BlockHeader* next;
    std::size_t size;
};

int g_heapsAlive = 0;
std::size_t g_blocksAtLastDestroy = 0;

}  // namespace

struct Heap {
    BlockHeader* first = nullptr;
    std::size_t bytes = 0;
    std::size_t blocks = 0;
    std::size_t maximum = 0;  // 0: growable without limit
};

// The initial size is ignored; only the maximum limits later allocations.
Heap* heapCreate(std::size_t /*initialSize*/, std::size_t maximumSize) noexcept {
    Heap* heap = new (std::nothrow) Heap;
    if (!heap) return nullptr;
    heap->maximum = maximumSize;
    ++g_heapsAlive;
    return heap;
}

void* heapAlloc(Heap* heap, std::size_t size) noexcept {
    if (!heap) return nullptr;
    // Sizes above 2^40 are refused, so adding the header size cannot wrap.
    if (size > (std::size_t(1) << 40)) return nullptr;
    // With a maximum of 1000 and 900 bytes in use, a 200-byte request fails. Headers do not count
    // against the limit.
    if (heap->maximum != 0 && heap->bytes + size > heap->maximum) return nullptr;
    // Because the header is aligned to max_align_t, header + 1 is aligned for any type. calloc
    // also leaves prev null.
    auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + size));
    if (!header) return nullptr;
    header->size = size;
    header->next = heap->first;
    if (heap->first) heap->first->prev = header;
    heap->first = header;
    heap->bytes += size;
    ++heap->blocks;
    return header + 1;
}

void heapFree(Heap* heap, void* block) noexcept {
    if (!heap || !block) return;
    // The block must come from heapAlloc on this same heap.
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->prev)
        header->prev->next = header->next;
    else
        heap->first = header->next;
    if (header->next) header->next->prev = header->prev;
    heap->bytes -= header->size;
    --heap->blocks;
    std::free(header);
}

void heapDestroy(Heap* heap) noexcept {
    if (!heap) return;
    g_blocksAtLastDestroy = heap->blocks;
    BlockHeader* b = heap->first;
    while (b) {
        BlockHeader* next = b->next;
        std::free(b);
        b = next;
    }
    delete heap;
    --g_heapsAlive;
}

std::size_t heapBytesInUse(const Heap* heap) noexcept { return heap ? heap->bytes : 0; }
std::size_t heapBlocksInUse(const Heap* heap) noexcept { return heap ? heap->blocks : 0; }
int heapsAlive() noexcept { return g_heapsAlive; }
std::size_t heapBlocksAtLastDestroy() noexcept { return g_blocksAtLastDestroy; }

}  // namespace platform::os
