#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/handle.h"

namespace engine {

// A callable with no result that knows its owner: the one callback type of the program (the
// event bus, timers, tweens, widget listeners, dialog buttons and every other place that calls
// back later). Copyable and cheap; main thread only.
//
// The rules (the one place they are written down):
//  - Three shapes: (owner, member function), where the function may belong to a base class of
//    the owner; a free function; and (owner, callable), for a callback that carries state.
//  - An owner that is a scene object or a component is watched: once it is destroyed the
//    callback is dead, and calling it does nothing and returns false (it was skipped). Any other
//    owner is not watched and must outlive every call. Nobody writes a liveness check around a
//    call: the callback makes it.
//  - A callable bound to an owner may use the owner (capture `this`) without checking it: it
//    only runs while the owner lives. It must not capture another object that can go first.
//  - Equality: two callbacks are equal when they have the same shape and owner and the same
//    member function or free function, so one made anew from the same object and method matches
//    the one made before (that is how listeners and timers are removed). An owner-bound callable
//    is equal only to copies of itself. The call targets themselves are never compared.
//  - A null owner, method or function gives an empty callback: it calls nothing, is never alive
//    and equals only other empty callbacks.
//  - A callback may replace or drop the variable that holds it while it runs.
template <class... Args>
class Callback {
  public:
    Callback() = default;

    // Binds `method` of `owner`.
    template <class Owner, class Base>
    requires std::is_base_of_v<Base, Owner> Callback(Owner* owner, void (Base::*method)(Args...)) {
        using Method = void (Base::*)(Args...);
        static_assert(sizeof(Method) <= kFunctionBytes, "member function pointer too large");
        if (owner == nullptr || method == nullptr) {
            return;
        }
        owner_ = static_cast<Base*>(owner);
        std::memcpy(function_, &method, sizeof(Method));
        ops_ = &kMemberOps<Base>;
        Watch(owner);
    }

    // Binds a free function.
    Callback(void (*function)(Args...)) {
        if (function == nullptr) {
            return;
        }
        std::memcpy(function_, &function, sizeof(function));
        ops_ = &kFreeOps;
    }
    // Binds a lambda without captures as the free function it converts to. (A lambda with
    // captures needs an owner.)
    template <class F>
    requires(std::is_class_v<F>&& std::is_convertible_v<F, void (*)(Args...)>) Callback(F function)
        : Callback(static_cast<void (*)(Args...)>(function)) {}

    // Binds `callable`, which is called with the arguments alone, to `owner`.
    template <class Owner, class F>
    requires(std::is_class_v<Owner> && !std::is_member_pointer_v<std::decay_t<F>> &&
             !std::is_same_v<std::decay_t<F>, Callback> &&
             std::is_invocable_v<std::decay_t<F>&, Args...>) Callback(Owner* owner, F&& callable) {
        if (owner == nullptr) {
            return;
        }
        owner_ = owner;
        callable_ = std::make_shared<std::decay_t<F>>(std::forward<F>(callable));
        ops_ = &kCallableOps<std::decay_t<F>>;
        Watch(owner);
    }

    bool IsEmpty() const { return ops_ == nullptr; }
    // False when empty or when its watched owner is gone.
    bool IsAlive() const { return ops_ != nullptr && !(watched_ && life_.IsGone()); }
    // The owner as bound (the base-class part for a member function of a base), or nullptr
    // for a free function or an empty callback. Only for comparing, never for calling.
    const void* owner() const { return owner_; }

    // Calls the function and returns true; returns false, calling nothing, when the callback
    // is not alive.
    bool operator()(Args... args) const {
        if (!IsAlive()) {
            return false;
        }
        ops_->invoke(*this, std::forward<Args>(args)...);
        return true;
    }

    friend bool operator==(const Callback& a, const Callback& b) {
        if (a.ops_ != b.ops_ || a.owner_ != b.owner_ || !(a.life_ == b.life_)) {
            return false;
        }
        return a.ops_ == nullptr || a.ops_->same(a, b);
    }

  private:
    static constexpr size_t kFunctionBytes = 2 * sizeof(void*);

    // Per bound type: how to call and how to compare what is stored.
    struct Ops {
        void (*invoke)(const Callback&, Args...);
        bool (*same)(const Callback&, const Callback&);
    };

    template <class Owner>
    void Watch(Owner* owner) {
        if constexpr (requires { Handle<const void>(owner->handle()); }) {
            life_ = owner->handle();
            watched_ = true;
        }
    }

    template <class F>
    static F Stored(const Callback& c) {
        F f;
        std::memcpy(&f, c.function_, sizeof(F));
        return f;
    }

    template <class Base>
    static void InvokeMember(const Callback& c, Args... args) {
        using Method = void (Base::*)(Args...);
        auto* target = static_cast<Base*>(const_cast<void*>(c.owner_));
        (target->*Stored<Method>(c))(std::forward<Args>(args)...);
    }
    static void InvokeFree(const Callback& c, Args... args) {
        Stored<void (*)(Args...)>(c)(std::forward<Args>(args)...);
    }
    template <class F>
    static void InvokeCallable(const Callback& c, Args... args) {
        std::shared_ptr<void> keep = c.callable_;  // the call may drop the callback
        (*static_cast<F*>(keep.get()))(std::forward<Args>(args)...);
    }

    template <class F>
    static bool SameFunction(const Callback& a, const Callback& b) {
        return Stored<F>(a) == Stored<F>(b);
    }
    static bool SameCallable(const Callback& a, const Callback& b) {
        return a.callable_ == b.callable_;
    }

    // One distinct object per bound type, so its address identifies the shape.
    template <class Base>
    static constexpr Ops kMemberOps{&InvokeMember<Base>, &SameFunction<void (Base::*)(Args...)>};
    static constexpr Ops kFreeOps{&InvokeFree, &SameFunction<void (*)(Args...)>};
    template <class F>
    static constexpr Ops kCallableOps{&InvokeCallable<F>, &SameCallable};

    const void* owner_ = nullptr;
    Handle<const void> life_;
    std::shared_ptr<void> callable_;
    alignas(std::max_align_t) unsigned char function_[kFunctionBytes] = {};
    const Ops* ops_ = nullptr;
    bool watched_ = false;
};

}  // namespace engine
