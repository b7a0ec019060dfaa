#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "engine/component.h"
#include "engine/handle.h"

namespace core {

// A callable bound to (owner object, member function) or to a free function, with no result.
// Two callbacks compare equal when they have the same shape, the same owner and the same
// function, so a callback made anew from the same object and method matches the one made
// before; the call target itself is never compared. When the owner is an engine component, the
// callback reports itself dead once that component is destroyed; other owners must outlive
// every use. Copyable and cheap; main thread only.
template <class... Args>
class Callback {
  public:
    // An empty callback: calls nothing, equal only to other empty callbacks.
    Callback() = default;

    // Binds `method` of `owner`; `method` may belong to a base class of Owner. A null owner or
    // method gives an empty callback.
    template <class Owner, class Base>
    requires std::is_base_of_v<Base, Owner> Callback(Owner* owner, void (Base::*method)(Args...)) {
        using Method = void (Base::*)(Args...);
        static_assert(sizeof(Method) <= kMethodBytes, "member function pointer too large");
        if (owner == nullptr || method == nullptr) {
            return;
        }
        target_ = static_cast<Base*>(owner);
        std::memcpy(method_, &method, sizeof(Method));
        ops_ = &kMemberOps<Base>;
        if constexpr (std::is_base_of_v<engine::Component, Owner>) {
            life_ = owner->handle();
            watches_life_ = true;
        }
    }

    // Binds a free function; a null function gives an empty callback.
    explicit Callback(void (*function)(Args...)) {
        if (function == nullptr) {
            return;
        }
        std::memcpy(method_, &function, sizeof(function));
        ops_ = &kFreeOps;
    }

    bool IsEmpty() const { return ops_ == nullptr; }
    // True when bound to a method of the component `owner` (also once it is destroyed).
    bool IsBoundTo(const engine::Component* owner) const {
        return owner != nullptr && watches_life_ && life_ == owner->handle();
    }
    // False when empty or when its owner component has been destroyed.
    bool IsAlive() const { return ops_ != nullptr && !(watches_life_ && life_.IsGone()); }

    // Calls the function; does nothing when the callback is not alive.
    void operator()(Args... args) const {
        if (IsAlive()) {
            ops_->invoke(*this, static_cast<Args>(args)...);
        }
    }

    friend bool operator==(const Callback& a, const Callback& b) {
        if (a.ops_ != b.ops_ || a.target_ != b.target_ || !(a.life_ == b.life_)) {
            return false;
        }
        return a.ops_ == nullptr || a.ops_->same(a, b);
    }

  private:
    static constexpr size_t kMethodBytes = 2 * sizeof(void*);

    // Per bound type: how to call and how to compare the stored function.
    struct Ops {
        void (*invoke)(const Callback&, Args...);
        bool (*same)(const Callback&, const Callback&);
    };

    template <class F>
    static F Stored(const Callback& c) {
        F f;
        std::memcpy(&f, c.method_, sizeof(F));
        return f;
    }

    template <class Base>
    static void InvokeMember(const Callback& c, Args... args) {
        using Method = void (Base::*)(Args...);
        (static_cast<Base*>(c.target_)->*Stored<Method>(c))(static_cast<Args>(args)...);
    }
    template <class F>
    static bool SameFunction(const Callback& a, const Callback& b) {
        return Stored<F>(a) == Stored<F>(b);
    }
    static void InvokeFree(const Callback& c, Args... args) {
        Stored<void (*)(Args...)>(c)(static_cast<Args>(args)...);
    }

    // One distinct object per bound type, so its address identifies the shape.
    template <class Base>
    static constexpr Ops kMemberOps{&InvokeMember<Base>, &SameFunction<void (Base::*)(Args...)>};
    static constexpr Ops kFreeOps{&InvokeFree, &SameFunction<void (*)(Args...)>};

    void* target_ = nullptr;
    engine::Handle<engine::Component> life_;
    alignas(std::max_align_t) unsigned char method_[kMethodBytes] = {};
    const Ops* ops_ = nullptr;
    bool watches_life_ = false;
};

}  // namespace core
