/*
 * Plays a scripted pointer in the scene's input phase and turns its steps into events on widgets.
 * A press raycasts for the topmost touchable object and holds it by handle; later moves and the
 * release go to that object, wherever the pointer is by then. A release ends as a drag end, a
 * click, or neither after a long press. The polled state is updated before the handlers run.
 * TapObject and DragObject just queue steps, which run when PlayPointer next takes the due ones.
 */
#include "engine/ui/ui_camera.h"

#include <utility>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/panel.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/widget.h"
#include "engine/ui/widget_collider.h"

namespace engine::ui {

namespace {

bool Inside(const glm::vec4& rect, glm::vec3 p) {
    return p.x >= rect.x && p.x <= rect.z && p.y >= rect.y && p.y <= rect.w;
}

bool InsideEveryPanel(const SceneObject& object, glm::vec3 world) {
    // Nested panels clip together, so the point must be visible in each one up the chain; an
    // object under no panel passes.
    for (const Panel* p = object.GetComponentInParent<Panel>(); p != nullptr;
         p = p->ParentPanel()) {
        if (!p->IsVisible(world)) {
            return false;
        }
    }
    return true;
}

// An object whose own or an ancestor's destruction was asked for takes no more touches.
bool Leaving(const SceneObject& object) {
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        if (o->IsDestroying()) {
            return true;
        }
    }
    return false;
}

// The draw depths of the object's widget (of its panel alone when it has no widget).
std::pair<int, int> DrawOrder(const SceneObject& object) {
    if (const Widget* widget = object.GetComponent<Widget>()) {
        return DrawDepth(*widget);
    }
    const Panel* panel = object.GetComponentInParent<Panel>();
    return {panel != nullptr ? panel->depth : 0, 0};
}

// Calls `call` on every enabled pointer target of `object`; targets destroyed by an earlier
// call are skipped.
template <class Call>
void Dispatch(SceneObject* object, Call call) {
    if (object == nullptr) {
        return;
    }
    // The targets are gathered before the first call, since a handler may add or destroy
    // components; a raw pointer is used only after its handle still resolves.
    std::vector<std::pair<Handle<Component>, PointerTarget*>> targets;
    for (PointerTarget* t : object->GetComponents<PointerTarget>()) {
        if (auto* c = dynamic_cast<Component*>(t)) {
            targets.emplace_back(c->handle(), t);
        }
    }
    for (auto& [handle, target] : targets) {
        Component* c = handle.Get();
        if (c != nullptr && !c->IsDestroying() && c->IsActiveAndEnabled()) {
            call(*target);
        }
    }
}

}  // namespace

UiCamera* UiCamera::Main() {
    Scene* scene = Scene::Current();
    return scene != nullptr ? scene->FindComponent<UiCamera>() : nullptr;
}

PointerState UiCamera::MainPointer() {
    const UiCamera* camera = Main();
    return camera != nullptr ? camera->pointer_state() : PointerState{};
}

glm::vec3 UiCamera::ScreenToWorldPoint(glm::vec3 screen) const {
    float k = WorldPerPixel();
    glm::vec3 centre = transform().Position();
    // With height 1280 and ortho_size 1, k is 0.0015625: a point 360 pixels right of the middle
    // lies 0.5625 units right of the camera.
    return {centre.x + (screen.x - screen_width * 0.5f) * k,
            centre.y + (screen.y - screen_height * 0.5f) * k, centre.z + screen.z};
}

glm::vec3 UiCamera::WorldToScreenPoint(glm::vec3 world) const {
    float k = WorldPerPixel();
    glm::vec3 centre = transform().Position();
    return {(world.x - centre.x) / k + screen_width * 0.5f,
            (world.y - centre.y) / k + screen_height * 0.5f, world.z - centre.z};
}

SceneObject* UiCamera::Raycast(glm::vec2 screen) const {
    glm::vec3 world = ScreenToWorldPoint({screen, 0.0f});
    SceneObject* best = nullptr;
    std::pair<int, int> best_order;
    for (WidgetCollider* collider : WidgetCollider::Enabled(scene())) {
        SceneObject& object = collider->object();
        if (!Inside(WorldRectOf(object, collider->TouchSize()), world) ||
            !InsideEveryPanel(object, world) || Leaving(object)) {
            continue;
        }
        // The widget drawn on top takes the touch: the deeper, then the later in hierarchy
        // order, as the UI is drawn.
        auto order = DrawOrder(object);
        // Pairs compare panel depth first, so (2, 0) beats (1, 9). The null test lets the first
        // hit in even with a negative depth, which the initial (0, 0) would beat.
        if (best == nullptr || order > best_order ||
            (order == best_order && DrawnLaterInHierarchy(object, *best))) {
            best = &object;
            best_order = order;
        }
    }
    return best;
}

bool UiCamera::ScreenPointOf(const SceneObject& object, glm::vec2* screen) const {
    const auto* collider = object.GetComponent<WidgetCollider>();
    if (collider == nullptr || !collider->enabled() || !object.active_in_hierarchy()) {
        return false;
    }
    glm::vec3 p = WorldToScreenPoint(object.transform().Position());
    *screen = {p.x, p.y};
    return true;
}

bool UiCamera::Touchable(const SceneObject& object, glm::vec2* screen) const {
    // The left side must run first, as it fills the point that Raycast reads; a covered object
    // fails because the raycast returns the one on top.
    return ScreenPointOf(object, screen) && Raycast(*screen) == &object;
}

bool UiCamera::TapObject(const SceneObject& object) {
    glm::vec2 at;
    if (!Touchable(object, &at)) {
        return false;
    }
    pointer_.Tap(at);
    return true;
}

bool UiCamera::DragObject(const SceneObject& object, glm::vec2 screen_delta, int steps) {
    glm::vec2 at;
    if (!Touchable(object, &at)) {
        return false;
    }
    pointer_.Drag(at, at + screen_delta, steps);
    return true;
}

void UiCamera::Awake() {
    input_hook_ = scene().AddHook(FramePhase::Input, [this] { PlayPointer(); });
}

void UiCamera::OnDestroy() {
    // The hook captures `this`, so it must not outlive the camera.
    scene().RemoveHook(input_hook_);
}

void UiCamera::PlayPointer() {
    // Cleared even while the camera is disabled, so the flags do not linger; queued steps then
    // wait until it is enabled again.
    state_.pressed_this_frame = false;
    state_.released_this_frame = false;
    if (!IsActiveAndEnabled()) {
        return;
    }
    // Checked before this frame's steps: with a press at 10.0 s and 0.5 s to hold, a release
    // played at 10.6 s still gives the long press first and then no click.
    if (SceneObject* held = pressed_.Get();
        held != nullptr && !dragging_ && !long_pressed_ &&
        scene().clock().real_time_since_startup - press_time_ >= long_press_seconds) {
        long_pressed_ = true;
        PointerEvent e{this, last_position_, {}};
        Dispatch(held, [&](PointerTarget& t) { t.OnPointerLongPress(e); });
    }
    for (const Pointer::Step& step : pointer_.TakeDueSteps()) {
        switch (step.kind) {
            case Pointer::StepKind::Press:
                Press(step.position);
                break;
            case Pointer::StepKind::Move:
                Move(step.position);
                break;
            case Pointer::StepKind::Release:
                Release();
                break;
            case Pointer::StepKind::Wait:
                break;
        }
    }
}

void UiCamera::Press(glm::vec2 at) {
    if (state_.held || pressed_.Get() != nullptr) {
        Release();  // a second press ends the first touch
    }
    state_.held = true;
    state_.pressed_this_frame = true;
    state_.position = at;
    SceneObject* hit = Raycast(at);
    // A handle reads as null once the object is gone, so later steps find no target instead of a
    // dangling pointer.
    pressed_ = hit != nullptr ? hit->handle() : Handle<SceneObject>();
    press_position_ = last_position_ = at;
    press_time_ = scene().clock().real_time_since_startup;
    dragging_ = false;
    long_pressed_ = false;
    PointerEvent e{this, at, {}};
    Dispatch(hit, [&](PointerTarget& t) { t.OnPointerPress(e, true); });
}

void UiCamera::Move(glm::vec2 to) {
    glm::vec2 delta = to - last_position_;
    last_position_ = to;
    state_.position = to;
    SceneObject* held = pressed_.Get();
    if (held == nullptr) {
        return;
    }
    PointerEvent e{this, to, delta};
    // Measured from the press, not the last move. With a threshold of 10 and a press at (100,
    // 100), a move to (106, 100) is 6 and starts nothing; one on to (106, 109) is about 10.8 and
    // starts a drag whose first delta is (0, 9).
    if (!dragging_ && glm::length(to - press_position_) > drag_threshold) {
        dragging_ = true;
        Dispatch(held, [&](PointerTarget& t) { t.OnPointerDragStart(e); });
    }
    if (dragging_) {
        Dispatch(pressed_.Get(), [&](PointerTarget& t) { t.OnPointerDrag(e); });
    }
}

void UiCamera::Release() {
    if (state_.held) {
        state_.held = false;
        state_.released_this_frame = true;
    }
    SceneObject* held = pressed_.Get();
    // Cleared before the events go out, so pressed() is already null inside the handlers.
    pressed_ = {};
    if (held == nullptr) {
        return;
    }
    Handle<SceneObject> held_handle = held->handle();
    PointerEvent e{this, last_position_, {}};
    Dispatch(held, [&](PointerTarget& t) { t.OnPointerPress(e, false); });
    // The handle is resolved again for each event, since the release handler may have destroyed
    // the object. A click also needs the raycast to find the same object: a finger that slid off
    // it without dragging clicks nothing.
    if (dragging_) {
        Dispatch(held_handle.Get(), [&](PointerTarget& t) { t.OnPointerDragEnd(e); });
    } else if (!long_pressed_ && held_handle.Get() != nullptr &&
               Raycast(last_position_) == held_handle.Get()) {
        Dispatch(held_handle.Get(), [&](PointerTarget& t) { t.OnPointerClick(e); });
    }
    dragging_ = false;
}

}  // namespace engine::ui
