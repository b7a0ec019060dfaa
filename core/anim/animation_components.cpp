/*
 * Enters the animation components in the registry, each under a fixed string name with the fields
 * that data may set. Plain members are bound by member pointer, while values that need conversion
 * or a setter go through a getter and setter pair. The names are strings separate from the C++
 * members, so changing one breaks data that uses it even though the code still compiles.
 */
#include "core/anim/animation_components.h"

#include "core/anim/animation_color_change.h"
#include "core/anim/animation_move.h"
#include "core/anim/animation_play_clip.h"
#include "core/anim/animation_rotate.h"
#include "core/anim/animation_simple_move.h"
#include "core/anim/animation_sp_progress.h"
#include "core/anim/animation_ui_texture_uv.h"
#include "core/anim/animation_uv.h"
#include "core/anim/animation_uv_sprite_movie.h"
#include "engine/templates/component_registry.h"

namespace core {

namespace {

// The repeat style as its number (Once 0, Loop 1, PingPong 2); other numbers are taken as Once.
template <class T>
void StyleField(engine::ComponentRegistry::Registration<T>& r) {
    // The template keyword is required because r has a dependent type; without it the < would
    // parse as less-than.
    r.template Accessor<int>(
        "animStype", [](const T& c) { return static_cast<int>(c.animStype); },
        [](T& c, int v) {
            // The number is checked before the cast, which would otherwise let any int into the
            // enum: 2 becomes PingPong, while 3 or -1 becomes Once.
            c.animStype = v == 1 || v == 2 ? static_cast<AnimationStyle>(v) : AnimationStyle::Once;
        });
}

}  // namespace

void RegisterAnimationComponents(engine::ComponentRegistry& registry) {
    // The registration is kept in a variable because StyleField has to add animStype to it.
    auto move = registry.Register<AnimationMove>("AnimationMove")
                    .Field("speed", &AnimationMove::speed)
                    .Field("moveX", &AnimationMove::moveX)
                    .Field("moveY", &AnimationMove::moveY)
                    .Field("moveZ", &AnimationMove::moveZ);
    StyleField(move);
    auto rotate = registry.Register<AnimationRotate>("AnimationRotate")
                      .Field("speed", &AnimationRotate::speed)
                      .Field("RotateX", &AnimationRotate::RotateX)
                      .Field("RotateY", &AnimationRotate::RotateY)
                      .Field("RotateZ", &AnimationRotate::RotateZ);
    StyleField(rotate);
    // Target is not a field here, so code must set it before BeginPlay has any effect.
    registry.Register<AnimationSimpleMove>("AnimationSimpleMove")
        .Field("XDis", &AnimationSimpleMove::XDis)
        .Field("YDis", &AnimationSimpleMove::YDis)
        .Field("ZDis", &AnimationSimpleMove::ZDis)
        .Field("Speed", &AnimationSimpleMove::Speed);
    // colorArray is not registered, so a component built from these fields alone has just its
    // single white default.
    registry.Register<AnimationColorChange>("AnimationColorChange")
        .Field("changeTime", &AnimationColorChange::changeTime)
        .Field("loop", &AnimationColorChange::loop)
        .Field("isUnvisibleStop", &AnimationColorChange::isUnvisibleStop);
    registry.Register<AnimationUVSpriteMovie>("AnimationUVSpriteMovie")
        .Field("CostTime", &AnimationUVSpriteMovie::CostTime)
        .Field("IsLoop", &AnimationUVSpriteMovie::IsLoop)
        .Field("USize", &AnimationUVSpriteMovie::USize)
        .Field("VSize", &AnimationUVSpriteMovie::VSize);
    registry.Register<AnimationSpProgress>("AnimationSpProgress")
        .Field("m_start", &AnimationSpProgress::m_start)
        .Field("m_end", &AnimationSpProgress::m_end)
        .Field("m_time", &AnimationSpProgress::m_time);
    // IsReverse goes through its getter and setter, so a loaded value takes the same path as one
    // set by code.
    registry.Register<AnimationUV>("AnimationUV")
        .Field("duration", &AnimationUV::duration)
        .Field("moveToX", &AnimationUV::moveToX)
        .Field("moveToY", &AnimationUV::moveToY)
        .Field("loop", &AnimationUV::loop)
        .Field("isUnvisibleStop", &AnimationUV::isUnvisibleStop)
        .Accessor<bool>(
            "IsReverse", [](const AnimationUV& c) { return c.IsReverse(); },
            [](AnimationUV& c, bool v) { c.SetIsReverse(v); });
    registry.Register<AnimationUITextureUV>("AnimationUITextureUV")
        .Field("duration", &AnimationUITextureUV::duration)
        .Field("moveToX", &AnimationUITextureUV::moveToX)
        .Field("moveToY", &AnimationUITextureUV::moveToY)
        .Field("loop", &AnimationUITextureUV::loop)
        .Accessor<bool>(
            "IsReverse", [](const AnimationUITextureUV& c) { return c.IsReverse(); },
            [](AnimationUITextureUV& c, bool v) { c.SetIsReverse(v); });
    // No fields are needed: Awake looks up the player on the same object.
    registry.Register<AnimationPlayClip>("AnimationPlayClip");
}

}  // namespace core
