#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Handle.h"

namespace engine {

// The subscribers' side of a multicast event: anyone may add and remove handlers; only the
// event's owner raises it (see Event below). Handlers run synchronously in the order they were
// added. A raise calls the handlers present when it began: adding or removing during a raise
// changes the next one only. Handlers are known by identity: an object with a member function, or
// the token returned for a free callable. The same handler may be added twice; Remove takes off the
// last one added. A handler whose object is a destroyed component is skipped and dropped.
template <class... Args>
class EventSink {
public:
    using Token = std::uint64_t;

    template <class C>
    void Add(C* object, void (C::*method)(Args...)) {
        Entry& e = Append();
        e.object = object;
        e.method = MethodKey(method);
        if constexpr (requires(C* c) { c->LifeToken(); }) e.life = object->LifeToken();
        // Called through a plain function, the handler needs no callable kept on the heap.
        e.thunk = [](void* o, const MethodBytes& bytes, Args... args) {
            void (C::*m)(Args...);
            std::memcpy(&m, bytes.data(), sizeof m);
            (static_cast<C*>(o)->*m)(args...);
        };
    }

    template <class C>
    void Remove(C* object, void (C::*method)(Args...)) {
        auto key = MethodKey(method);
        for (std::size_t i = entries_.size(); i-- > 0;) {
            const Entry& e = entries_[i];
            if (!e.removed && e.object == object && e.method == key) {
                Detach(i);
                return;
            }
        }
    }

    Token Add(std::function<void(Args...)> handler) {
        Entry& e = Append();
        e.token = ++lastToken_;
        e.call = std::make_shared<std::function<void(Args...)>>(std::move(handler));
        return lastToken_;
    }

    void Remove(Token token) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].removed && entries_[i].token == token) {
                Detach(i);
                return;
            }
    }

    bool HasHandlers() const { return Count() > 0; }
    std::size_t Count() const {
        if (!raising_) return entries_.size();
        std::size_t n = 0;
        for (const Entry& e : entries_) n += e.removed ? 0 : 1;
        return n;
    }

protected:
    EventSink() = default;
    ~EventSink() = default;
    EventSink(const EventSink&) = delete;
    EventSink& operator=(const EventSink&) = delete;

    void Raise(Args... args) {
        if (entries_.empty()) return;
        // The handlers present now are called, whatever this raise's handlers add or remove: a
        // change stamps an entry, and the list is only appended to until the outermost raise ends.
        const std::uint64_t began = changes_;
        ++raising_;
        bool sawDead = false;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (e.added > began) break;
            if (e.removed && e.removed <= began) continue;
            if (e.life && !e.life->alive) {
                sawDead = true;
                continue;
            }
            // A handler may add to the list and move it: what the call needs is taken first.
            if (e.thunk) {
                auto thunk = e.thunk;
                void* object = e.object;
                const MethodBytes method = e.method;
                thunk(object, method, args...);
            } else {
                auto call = e.call;
                (*call)(args...);
            }
        }
        if (--raising_ == 0) {
            if (sawDead)
                for (Entry& e : entries_)
                    if (e.life && !e.life->alive && !e.removed) e.removed = ++changes_;
            Compact();
        }
    }

    // Room for this many handlers, made before play so that adding them then costs nothing.
    void Reserve(std::size_t n) { entries_.reserve(n); }

    void Clear() {
        for (std::size_t i = entries_.size(); i-- > 0;)
            if (!entries_[i].removed) Detach(i);
    }

private:
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        void* object = nullptr;
        MethodBytes method{};
        Token token = 0;
        std::shared_ptr<detail::Life> life;
        void (*thunk)(void*, const MethodBytes&, Args...) = nullptr;
        std::shared_ptr<std::function<void(Args...)>> call;
        std::uint64_t added = 0;    // the change that added it
        std::uint64_t removed = 0;  // the change that took it off, during a raise; 0 while on
    };

    template <class M>
    static MethodBytes MethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(MethodBytes));
        MethodBytes key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    Entry& Append() {
        Entry& e = entries_.emplace_back();
        e.added = ++changes_;
        return e;
    }

    // Taken off at once outside a raise; during one, stamped and taken off when the raise ends.
    void Detach(std::size_t index) {
        if (raising_) {
            entries_[index].removed = ++changes_;
            return;
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    }

    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.removed != 0; });
    }

    // Its room is kept as handlers come and go, so that a handler added where one was taken off
    // costs nothing.
    std::vector<Entry> entries_;
    std::uint64_t changes_ = 0;
    int raising_ = 0;
    Token lastToken_ = 0;
};

// An event that only Owner raises or clears; everyone else sees an EventSink. A public field
// `Event<Enemy, Enemy*> EnemyDied;` lets any object subscribe while the raise stays Enemy's own, so a
// caller cannot fake what happened to another object.
template <class Owner, class... Args>
class Event : public EventSink<Args...> {
public:
    Event() = default;

private:
    friend Owner;
    using EventSink<Args...>::Raise;
    using EventSink<Args...>::Clear;
    using EventSink<Args...>::Reserve;
};

}  // namespace engine
