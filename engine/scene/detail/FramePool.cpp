#include "engine/scene/detail/FramePool.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace engine::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // every frame from the heap, so that a use after its end is caught
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;  // blocks up to 4 KiB; larger ones go to the heap

struct FreeBlock {
    FreeBlock* next;
};

// Blocks are cut from slabs of about 16 KiB, so that even a new peak of routines in play seldom
// reaches the heap; slabs go back when the thread ends.
class Lists {
public:
    // The small classes, which most routines use, have a slab each from the start.
    Lists() {
        for (std::size_t c = 1; c <= kWarmClasses; ++c) Refill(c);
    }
    Lists(const Lists&) = delete;
    Lists& operator=(const Lists&) = delete;
    ~Lists() {
        while (slabs_) ::operator delete(std::exchange(slabs_, slabs_->next));
    }

    void* Take(std::size_t sizeClass) {
        FreeBlock*& head = heads_[sizeClass];
        if (!head) Refill(sizeClass);
        FreeBlock* b = head;
        head = b->next;
        return b;
    }
    void Give(void* block, std::size_t sizeClass) {
        FreeBlock*& head = heads_[sizeClass];
        head = new (block) FreeBlock{head};
    }

private:
    void Refill(std::size_t sizeClass) {
        const std::size_t size = sizeClass * kGrain;
        const std::size_t count = std::max<std::size_t>(1, kSlabBytes / size);
        auto* slab = static_cast<std::byte*>(::operator new(kGrain + count * size));
        slabs_ = new (slab) FreeBlock{slabs_};  // the slab's first grain links the slabs
        for (std::size_t i = count; i-- > 0;) Give(slab + kGrain + i * size, sizeClass);
    }

    static constexpr std::size_t kSlabBytes = 16 * 1024;
    static constexpr std::size_t kWarmClasses = 8;  // blocks up to 512 bytes
    std::array<FreeBlock*, kClasses> heads_{};
    FreeBlock* slabs_ = nullptr;
};

Lists& ThreadLists() {
    thread_local Lists lists;
    return lists;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }  // 0 for none

}  // namespace

void* FramePool::Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c == 0 || c >= kClasses) return ::operator new(size);
    return ThreadLists().Take(c);
}

void FramePool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size);
    if (!kPooled || c == 0 || c >= kClasses) {
        ::operator delete(block);
        return;
    }
    ThreadLists().Give(block, c);
}

}  // namespace engine::detail
