#pragma once

#include <memory>
#include <type_traits>

namespace engine {

// The token whose lifetime a Handle watches. Every scene object and component holds one and
// drops it when it is destroyed. Not copyable: a copy would outlive its owner.
class LifeToken {
  public:
    LifeToken() : token_(std::make_shared<char>(0)) {}
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

    std::weak_ptr<const void> Watch() const { return token_; }
    // Marks the owner gone; every handle to it reports gone from now on.
    void End() { token_.reset(); }

  private:
    std::shared_ptr<const char> token_;
};

// A non-owning reference to a scene object or component that knows when its target is gone
// (destroyed, or its scene torn down). Copyable and cheap; use on the main thread only.
// Keep a Handle, never a raw pointer, across frames.
template <class T>
class Handle {
  public:
    Handle() = default;
    // Used by the engine; `life` must be the target's own token.
    Handle(T* target, std::weak_ptr<const void> life) : target_(target), life_(std::move(life)) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : target_(other.target_), life_(other.life_) {}

    // Returns the target, or nullptr once it is gone. The pointer is valid until the target is
    // destroyed; do not keep it past the current call.
    T* Get() const noexcept { return life_.expired() ? nullptr : target_; }
    bool IsGone() const noexcept { return life_.expired(); }
    explicit operator bool() const noexcept { return !life_.expired(); }

    // Returns a handle to the same target as U, or an empty handle when it is gone or not a U.
    template <class U>
    Handle<U> As() const {
        U* cast = dynamic_cast<U*>(Get());
        return cast != nullptr ? Handle<U>(cast, life_) : Handle<U>();
    }

    // Equal when both refer to the same target (also after it is gone); never equal to a
    // later target that happens to reuse the address.
    friend bool operator==(const Handle& a, const Handle& b) noexcept {
        return a.target_ == b.target_ && !a.life_.owner_before(b.life_) &&
               !b.life_.owner_before(a.life_);
    }

  private:
    template <class U>
    friend class Handle;
    T* target_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace engine
