#pragma once

// Internal to the engine: the memory of routine frames and of the tasks that run them. Not for
// game code.

#include <cstddef>
#include <new>

namespace engine::detail {

// Blocks kept on a free list per size class once used, so that starting a routine in play costs no
// call to the heap after the first few of its size. Each thread keeps its own lists.
class FramePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;
};

// For std::allocate_shared: a task and its count of references in one pooled block.
template <class T>
struct FramePoolAllocator {
    using value_type = T;
    FramePoolAllocator() = default;
    template <class U>
    FramePoolAllocator(const FramePoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(FramePool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FramePool::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const FramePoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::detail
