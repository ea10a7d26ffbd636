// Replaces the global operator new and delete of the bench binary, so that every heap allocation is
// counted. Only the counting is added: memory still comes from malloc.

#include "bench/HeapCount.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed order is enough for these counters, as no other data is published through them. They are
// constant-initialised, so allocations made before main are counted correctly.
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::int64_t> bytesInUse{0};
std::atomic<std::int64_t> peakBytes{0};

// Adds the block's usable size, which may exceed the request, because Free can ask for the same
// figure again and the balance holds. `p` must not be null.
void* Counted(void* p) {
    std::int64_t now = bytesInUse.fetch_add(static_cast<std::int64_t>(::malloc_usable_size(p)), std::memory_order_relaxed) +
                       static_cast<std::int64_t>(::malloc_usable_size(p));
    // A failed exchange reloads `peak`. With a peak of 100 and `now` 120, if another thread stores
    // 130 first, the exchange fails, `peak` becomes 130 and the loop ends.
    for (std::int64_t peak = peakBytes.load(std::memory_order_relaxed);
         now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed);) {
    }
    return p;
}

void Free(void* p) {
    if (!p) return;
    // The size has to be read before the block is freed.
    bytesInUse.fetch_sub(static_cast<std::int64_t>(::malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

void* Allocate(std::size_t size) {
    // Counted before the attempt, so a failed request counts too.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for a failure here.
    if (void* p = std::malloc(size ? size : 1)) return Counted(p);
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    auto a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32. A size of
    // 0 stays 0 and takes one whole alignment unit below.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return Counted(p);
    throw std::bad_alloc();
}

}  // namespace

namespace bench {
std::uint64_t HeapAllocations() { return allocations.load(std::memory_order_relaxed); }
std::int64_t HeapBytesInUse() { return bytesInUse.load(std::memory_order_relaxed); }
std::int64_t HeapPeak() { return peakBytes.load(std::memory_order_relaxed); }
// Restarts from what is held now, not from 0.
void ResetHeapPeak() { peakBytes.store(bytesInUse.load(std::memory_order_relaxed), std::memory_order_relaxed); }
}  // namespace bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// An exception leaving a noexcept function would end the program, so failure becomes null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

// std::free releases blocks from both malloc and aligned_alloc, so each form can ignore size and
// alignment.
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
