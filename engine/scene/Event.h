#pragma once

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
        Entry e;
        e.object = object;
        e.method = MethodKey(method);
        if constexpr (requires(C* c) { c->LifeToken(); }) e.life = object->LifeToken();
        e.call = [object, method](Args... args) { (object->*method)(args...); };
        Writable()->push_back(std::move(e));
    }

    template <class C>
    void Remove(C* object, void (C::*method)(Args...)) {
        auto key = MethodKey(method);
        auto& list = *entries_;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (it->object == object && it->method == key) {
                Detach(std::next(it).base());
                return;
            }
        }
    }

    Token Add(std::function<void(Args...)> handler) {
        Entry e;
        e.token = ++lastToken_;
        e.call = std::move(handler);
        Writable()->push_back(std::move(e));
        return lastToken_;
    }

    void Remove(Token token) {
        auto& list = *entries_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->token == token) {
                Detach(it);
                return;
            }
    }

    bool HasHandlers() const { return !entries_->empty(); }
    std::size_t Count() const { return entries_->size(); }

protected:
    EventSink() = default;
    ~EventSink() = default;
    EventSink(const EventSink&) = delete;
    EventSink& operator=(const EventSink&) = delete;

    void Raise(Args... args) {
        if (entries_->empty()) return;
        auto snapshot = entries_;  // shares the list; a change during the raise copies it first
        auto outer = std::exchange(raising_, snapshot);
        bool sawDead = false;
        for (auto& e : *snapshot) {
            if (e.life && !e.life->alive) {
                sawDead = true;
                continue;
            }
            e.call(args...);
        }
        raising_ = outer;
        if (sawDead) std::erase_if(*Writable(), [](const Entry& e) { return e.life && !e.life->alive; });
    }

    void Clear() { Writable()->clear(); }

private:
    struct Entry {
        const void* object = nullptr;
        std::vector<unsigned char> method;
        Token token = 0;
        std::shared_ptr<detail::Life> life;
        std::function<void(Args...)> call;
    };
    using List = std::vector<Entry>;

    template <class M>
    static std::vector<unsigned char> MethodKey(M method) {
        std::vector<unsigned char> key(sizeof(M));
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    // Copy-on-write while a raise holds the list, so the raise keeps the handlers it started with.
    std::shared_ptr<List>& Writable() {
        if (raising_ && raising_ == entries_) entries_ = std::make_shared<List>(*entries_);
        return entries_;
    }

    void Detach(typename List::iterator it) {
        auto index = it - entries_->begin();
        auto& list = *Writable();
        list.erase(list.begin() + index);
    }

    std::shared_ptr<List> entries_ = std::make_shared<List>();
    std::shared_ptr<List> raising_;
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
};

}  // namespace engine
