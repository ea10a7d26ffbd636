#pragma once

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace engine {

namespace detail {
// Shared between an object and the handles to it; cleared when the object is destroyed.
struct Life {
    bool alive = true;
};
}  // namespace detail

// A weak reference to a scene object or component. It reads as none once its target is destroyed,
// so it can be kept anywhere; the scene alone owns what it points at.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target), life_(target ? LifeOf(target) : nullptr) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : ptr_(other.Raw()), life_(other.LifeToken()) {}

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const {
        T* target = Get();
        if (!target) throw std::logic_error("a handle that reads as none was dereferenced");
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }

    // Two handles are equal when they were made from the same target, live or not; a new object
    // made where a destroyed one stood is another target.
    template <class U>
    bool operator==(const Handle<U>& other) const { return life_ == other.LifeToken(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // For conversions between handle types; not for dereferencing.
    T* Raw() const { return ptr_; }
    const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }

    void Reset() { ptr_ = nullptr; life_.reset(); }

private:
    static std::shared_ptr<detail::Life> LifeOf(T* target) { return target->LifeToken(); }

    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

template <class T, class U>
Handle<T> HandleCast(const Handle<U>& h) {
    T* t = dynamic_cast<T*>(h.Get());
    return t ? Handle<T>(t) : Handle<T>();
}

}  // namespace engine
