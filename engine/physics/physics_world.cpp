/*
 * Runs one scene's trigger contacts and raycasts over the colliders and bodies that sign in with
 * it. Each step integrates the bodies, poses the registered colliders, finds candidate pairs with
 * a sweep along z, samples each candidate's motion for touch and parting, and only then sorts and
 * delivers the events. touching_ carries the pairs in contact from one pass to the next, and
 * last_center_ on each collider carries where its motion began. Listeners may destroy or switch
 * off colliders, so events hold handles and ids instead of pointers.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "engine/scene_service.h"

namespace engine {
namespace {

// Samples per pair and step are capped so that a degenerate (zero-size) shape stays cheap.
constexpr int kMaxSweepSamples = 256;
// Rays reaching further than this test every collider (no bounds are taken around them).
constexpr float kMaxBoundedRay = 1e6f;

// Keeps the order of the remaining items, which colliders_ and bodies_ rely on for registration
// order.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Boxes that just touch count as meeting. A NaN corner makes a comparison false, so such a box
// meets nothing.
bool BoundsMeet(const glm::vec3& low_a, const glm::vec3& high_a, const glm::vec3& low_b,
                const glm::vec3& high_b) {
    return glm::all(glm::lessThanEqual(low_a, high_b)) &&
           glm::all(glm::lessThanEqual(low_b, high_a));
}

// One collider as seen by a contact pass.
struct Posed {
    Collider* collider;
    RigidBody* body;
    const physics::WorldShape* now;  // the collider's kept shape (no other code runs in a pass)
    glm::vec3 moved;                 // displacement since the last pass
    glm::vec3 low, high;             // bounds over the whole sweep
    bool placed;                     // placed since the last pass: its lost contacts end silently
    bool trigger;
};

}  // namespace

// A contact change waiting for delivery. The key holds the ids at the time of detection, so that
// Deliver can tell whether a handle still stands for the same registration.
struct PhysicsWorld::Event {
    double t;    // when in the step, 0..1
    bool enter;  // false: exit
    PairKey key;
    Handle<Collider> a, b;
};

struct PhysicsWorld::PassBuffers {
    std::vector<Handle<Component>> bodies;
    std::vector<Event> events;
    std::vector<Posed> posed;
    std::vector<const Posed*> movers, static_triggers, static_solids;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), buffers_(new PassBuffers) {}

// Defined here because PassBuffers, which buffers_ deletes, is an incomplete type in the header.
PhysicsWorld::~PhysicsWorld() = default;

std::shared_ptr<PhysicsWorld> PhysicsWorld::Of(Scene& scene) {
    return SceneServiceOf<PhysicsWorld>(scene);
}

void PhysicsWorld::InstallHooks(const std::shared_ptr<PhysicsWorld>& self) {
    // The hook holds a shared pointer, so the world lives at least as long as the hook does.
    scene_.AddHook(FramePhase::AfterFixedStep, [self] {
        self->Step(static_cast<float>(self->scene_.clock().fixed_delta_time));
    });
}

void PhysicsWorld::Add(Collider& collider) {
    // Ids start at 1 and are not reused: a collider switched off and on again gets a new one, and
    // events under its old id no longer match it.
    collider.id_ = next_id_++;
    collider.has_last_center_ = false;  // its first pass does not sweep (set-up moves)
    colliders_.push_back(&collider);
    sweep_order_.push_back(&collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    Erase(colliders_, &collider);
    Erase(sweep_order_, &collider);
    const uint64_t id = collider.id_;
    // With its pairs gone from touching_, the next pass has no old contact to end, hence no exit
    // event.
    std::erase_if(touching_, [id](const auto& entry) {
        return entry.first.first == id || entry.first.second == id;
    });
    collider.id_ = 0;
}

void PhysicsWorld::Add(RigidBody& body) {
    bodies_.push_back(&body);
}

void PhysicsWorld::Remove(RigidBody& body) {
    Erase(bodies_, &body);
}

bool PhysicsWorld::InContact(const Collider& a, const Collider& b) const {
    if (a.id_ == 0 || b.id_ == 0) {
        return false;
    }
    // Keys are stored lower id first, so the arguments may come in either order.
    return touching_.count({std::min(a.id_, b.id_), std::max(a.id_, b.id_)}) != 0;
}

void PhysicsWorld::Step(float dt) {
    std::vector<Handle<Component>>& bodies = buffers_->bodies;
    bodies.clear();
    // Handles are gathered first, so the loop that integrates does not depend on bodies_ staying
    // unchanged. They are all made from RigidBody pointers, which is what makes the static_cast
    // below valid.
    for (RigidBody* body : bodies_) {
        bodies.push_back(body->handle());
    }
    for (const auto& h : bodies) {
        if (auto* body = static_cast<RigidBody*>(h.Get()); body != nullptr && body->world_) {
            body->Integrate(dt, gravity);
        }
    }
    std::vector<Event>& events = buffers_->events;
    events.clear();
    FindContacts(events);
    // A pair yields at most one enter and one exit a step, at different times, so no two events
    // compare equal and the order is fully determined.
    std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        if (x.t != y.t) {
            return x.t < y.t;
        }
        if (x.enter != y.enter) {
            return !x.enter;
        }
        return x.key < y.key;
    });
    // By now touching_ describes the end of the step, so InContact called from a listener can be
    // false for a contact that began and ended within it.
    for (const Event& e : events) {
        Deliver(e);
    }
}

void PhysicsWorld::FindContacts(std::vector<Event>& events) {
    std::vector<Posed>& posed = buffers_->posed;
    posed.clear();
    for (Collider* c : colliders_) {
        const Collider::KeptShape& kept = c->Kept();
        Posed p{c, c->attached_rigid_body(), &kept.shape, {}, {}, {}, c->placed_, c->is_trigger};
        p.moved = c->has_last_center_ ? p.now->Center() - c->last_center_ : glm::vec3(0.0f);
        // A displacement that is not finite cannot be sampled; the collider is tested only where
        // it is now.
        if (!std::isfinite(p.moved.x) || !std::isfinite(p.moved.y) || !std::isfinite(p.moved.z)) {
            p.moved = glm::vec3(0.0f);
        }
        const glm::vec3 l1 = kept.low, h1 = kept.high;
        p.low = l1;
        p.high = h1;
        if (p.moved != glm::vec3(0.0f)) {  // a collider at rest sweeps nothing
            glm::vec3 l0, h0;
            // Only the centre is moved back; the earlier pose uses the present rotation and size.
            p.now->Translated(-p.moved).Bounds(l0, h0);
            p.low = glm::min(l0, l1);
            p.high = glm::max(h0, h1);
        }
        // The slot lets the sweep get from a collider to its entry. Pointers into posed are taken
        // only after this loop, since push_back may move the entries.
        c->pass_slot_ = posed.size();
        posed.push_back(p);
    }

    std::map<PairKey, std::pair<Handle<Collider>, Handle<Collider>>> now_touching;
    // One pair whose bounds may meet; which pairs are looked at first does not matter, since
    // the events are ordered afterwards.
    auto test_pair = [&](const Posed& a, const Posed& b) {
        // Equal bodies include two null ones, so a pair with no body at all is rejected here too.
        if (a.body == b.body || !(a.trigger || b.trigger) ||
            !BoundsMeet(a.low, a.high, b.low, b.high)) {
            return;
        }
        const Posed& first = a.collider->id_ < b.collider->id_ ? a : b;
        const Posed& second = &first == &a ? b : a;
        const PairKey key{first.collider->id_, second.collider->id_};
        const bool was = touching_.count(key) != 0;

        const glm::vec3 relative = first.moved - second.moved;
        // Samples lie at most half the summed thickness apart, measured on the relative motion.
        // Thicknesses 0.5 and 1.5 give spacing 1; travel 2.5 then takes 3 samples after the start,
        // at times 0, 1/3, 2/3 and 1.
        const float spacing = 0.5f * (first.now->Thickness() + second.now->Thickness());
        const float travel = glm::length(relative);
        int samples = 0;
        if (travel > 0) {
            samples = spacing > 0 ? static_cast<int>(std::ceil(travel / spacing)) : 1 << 30;
            samples = std::clamp(samples, 1, kMaxSweepSamples);
        }
        // Without relative motion there is one test, at time 1, in the present pose.
        auto time_of = [samples](int k) { return samples == 0 ? 1.0 : double(k) / samples; };
        auto overlap_at = [&](int k) {
            // The share of the step still to come: at k = samples it is 0 and both shapes stand
            // where they are now.
            const float back = static_cast<float>(1.0 - time_of(k));
            return physics::Overlap(first.now->Translated(-first.moved * back),
                                    second.now->Translated(-second.moved * back));
        };
        int k = 0;
        // A pair already in contact skips the search for a first touch and goes straight to
        // looking for its parting.
        if (!was) {
            while (k <= samples && !overlap_at(k)) {
                ++k;
            }
            if (k > samples) {
                return;  // never touched
            }
            events.push_back({time_of(k), true, key, first.collider->handle().As<Collider>(),
                              second.collider->handle().As<Collider>()});
        }
        while (k <= samples && overlap_at(k)) {
            ++k;
        }
        // The end of the step decides. A pair that parts and overlaps again at the last sample
        // stays in contact without events; one that ends apart exits at its first gap.
        if (k <= samples && !overlap_at(samples)) {
            // Only a contact from before the step ends silently. One that began in this step has
            // its enter queued and gets the matching exit.
            if (!(was && (first.placed || second.placed))) {
                events.push_back({time_of(k), false, key, first.collider->handle().As<Collider>(),
                                  second.collider->handle().As<Collider>()});
            }
        } else {
            now_touching[key] = {first.collider->handle().As<Collider>(),
                                 second.collider->handle().As<Collider>()};
        }
    };

    // Broad phase: a sweep along z in order of the bounds' low z. The order is kept from pass
    // to pass, so it is nearly sorted already. A NaN low z sorts first; its bounds meet
    // nothing.
    auto low_z = [&posed](const Collider* c) {
        const float z = posed[c->pass_slot_].low.z;
        return std::isnan(z) ? -std::numeric_limits<float>::infinity() : z;
    };
    // Insertion sort, close to linear on a nearly sorted list. sweep_order_ holds the same
    // colliders as colliders_, so every slot read here was filled in this pass.
    for (size_t i = 1; i < sweep_order_.size(); ++i) {
        Collider* c = sweep_order_[i];
        const float z = low_z(c);
        size_t j = i;
        for (; j > 0 && low_z(sweep_order_[j - 1]) > z; --j) {
            sweep_order_[j] = sweep_order_[j - 1];
        }
        sweep_order_[j] = c;
    }
    // The colliders met so far whose bounds may still reach the next ones along z. A pair
    // needs a body; of the colliders without one, a solid pairs only with a trigger.
    std::vector<const Posed*>& movers = buffers_->movers;
    std::vector<const Posed*>& static_triggers = buffers_->static_triggers;
    std::vector<const Posed*>& static_solids = buffers_->static_solids;
    movers.clear();
    static_triggers.clear();
    static_solids.clear();
    auto reaching = [](std::vector<const Posed*>& active, float z) -> std::vector<const Posed*>& {
        // Low z only rises from here on, so a collider that ends below this one cannot reach later
        // ones either. With low z 2.5, a high z of 2 is dropped; an equal value stays, as touching
        // bounds meet.
        std::erase_if(active, [z](const Posed* a) { return a->high.z < z; });
        return active;
    };
    for (Collider* c : sweep_order_) {
        const Posed& e = posed[c->pass_slot_];
        for (const Posed* a : reaching(movers, e.low.z)) {
            test_pair(*a, e);
        }
        // Without a body it can pair only with movers: those met earlier were tested above, and
        // later ones will find it in these lists.
        if (e.body == nullptr) {
            (e.trigger ? static_triggers : static_solids).push_back(&e);
            continue;
        }
        for (const Posed* a : reaching(static_triggers, e.low.z)) {
            test_pair(*a, e);
        }
        // A solid mover could not form a contact with a static solid, so only triggers look
        // through that list.
        if (e.trigger) {
            for (const Posed* a : reaching(static_solids, e.low.z)) {
                test_pair(*a, e);
            }
        }
        movers.push_back(&e);
    }
    // Pairs in contact before that no longer qualify (e.g. the trigger flag was cleared); a
    // placed collider's pair ends without an exit.
    std::vector<uint64_t> placed;
    for (const Posed& p : posed) {
        if (p.placed) {
            placed.push_back(p.collider->id_);
        }
    }
    auto is_placed = [&placed](uint64_t id) {
        return std::find(placed.begin(), placed.end(), id) != placed.end();
    };
    // Reads the old touching_, so it must run before the replacement below. The exit gets time 0
    // and is sorted ahead of any enter.
    for (const auto& [key, pair] : touching_) {
        bool seen = now_touching.count(key) != 0 || is_placed(key.first) || is_placed(key.second) ||
                    std::any_of(events.begin(), events.end(),
                                [&key](const Event& e) { return e.key == key; });
        if (!seen) {
            events.push_back({0.0, false, key, pair.first, pair.second});
        }
    }
    touching_ = std::move(now_touching);
    // This happens before any event is delivered, so a placement made by a listener stays marked
    // for the next pass.
    for (const Posed& p : posed) {
        p.collider->last_center_ = p.now->Center();
        p.collider->has_last_center_ = true;
        p.collider->placed_ = false;
    }
}

void PhysicsWorld::Deliver(const Event& event) {
    auto live = [&event](const Handle<Collider>& h, uint64_t id) -> Collider* {
        Collider* c = h.Get();
        // A collider switched off has id 0 and one switched on again has a new id; neither matches
        // the event's key.
        return c != nullptr && c->id_ == id ? c : nullptr;
    };
    const char* what = event.enter ? "OnTriggerEnter" : "OnTriggerExit";
    // Each side in turn is told about the other, the collider with the lower id first.
    for (int side = 0; side < 2; ++side) {
        Collider* self =
            live(side == 0 ? event.a : event.b, side == 0 ? event.key.first : event.key.second);
        Collider* other =
            live(side == 0 ? event.b : event.a, side == 0 ? event.key.second : event.key.first);
        if (self == nullptr || other == nullptr) {
            return;  // a collider went away during the dispatch: its events are dropped
        }
        // The listeners are collected before any is called, because a callback may add or destroy
        // components.
        std::vector<Handle<Component>> listeners;
        RigidBody* body = self->attached_rigid_body();
        SceneObject* owner = body != nullptr ? &body->object() : &self->object();
        for (auto* l : owner->GetComponents<ContactListener>()) {
            listeners.push_back(dynamic_cast<Component*>(l)->handle());
        }
        // When the body sits on the collider's own object its listeners are already in the list;
        // adding them again would call them twice.
        if (owner != &self->object()) {
            for (auto* l : self->object().GetComponents<ContactListener>()) {
                listeners.push_back(dynamic_cast<Component*>(l)->handle());
            }
        }
        const Handle<Collider> other_handle = side == 0 ? event.b : event.a;
        for (const auto& h : listeners) {
            Component* c = h.Get();
            // Looked up again for each listener, since the one before may have removed the other
            // collider or disabled this listener.
            Collider* o = live(other_handle, side == 0 ? event.key.second : event.key.first);
            if (c == nullptr || o == nullptr || !c->IsActiveAndEnabled()) {
                continue;
            }
            auto* listener = ComponentCast<ContactListener>(c);
            scene_.CallInto(*c, what, [&] {
                if (event.enter) {
                    listener->OnTriggerEnter(*o);
                } else {
                    listener->OnTriggerExit(*o);
                }
            });
        }
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float max_distance, uint32_t layer_mask) const {
    const float length = glm::length(direction);
    // The negated comparison also rejects a NaN length. An infinite max_distance is accepted and
    // leaves the ray unbounded.
    if (!(length > 0) || !std::isfinite(length) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y) || !std::isfinite(origin.z) || std::isnan(max_distance) ||
        max_distance < 0) {
        return std::nullopt;
    }
    const glm::vec3 unit = direction / length;
    // The box around the ray, grown well beyond the rounding of the hit tests: a collider whose
    // bounds miss it cannot be hit. Without a finite reach every collider is tested.
    const bool bounded = max_distance < kMaxBoundedRay;
    glm::vec3 ray_low = origin, ray_high = origin;
    if (bounded) {
        const glm::vec3 end = origin + unit * max_distance;
        // The margin grows with reach and distance from the world origin, as float rounding does:
        // reach 50 from (100, 0, 0) gives 0.01 + 0.0001 * 150 = 0.025.
        const float margin =
            1e-2f + 1e-4f * (max_distance + std::max({std::abs(origin.x), std::abs(origin.y),
                                                      std::abs(origin.z)}));
        ray_low = glm::min(origin, end) - margin;
        ray_high = glm::max(origin, end) + margin;
    }
    std::optional<RaycastHit> best;
    for (Collider* c : colliders_) {
        // LayerMask gives 0 for a layer outside 0 to 31, so a collider on such a layer is not hit
        // under any mask.
        if (c->is_trigger || (layer_mask & LayerMask(c->layer())) == 0) {
            continue;
        }
        const Collider::KeptShape& kept = c->Kept();
        if (bounded && !BoundsMeet(kept.low, kept.high, ray_low, ray_high)) {
            continue;
        }
        auto hit = physics::RayCast(kept.shape, origin, unit, max_distance);
        // The strict comparison lets the collider registered first win at equal distance.
        if (hit && (!best || hit->distance < best->distance)) {
            best = RaycastHit{c, hit->point, hit->normal, hit->distance};
        }
    }
    return best;
}

std::optional<RaycastHit> Raycast(Scene& scene, const glm::vec3& origin, const glm::vec3& direction,
                                  float max_distance, uint32_t layer_mask) {
    auto world = PhysicsWorld::Of(scene);
    if (!world) {
        return std::nullopt;
    }
    return world->Raycast(origin, direction, max_distance, layer_mask);
}

}  // namespace engine
