/*
 * Binds the UI component types and their members to string names in a ComponentRegistry, so that
 * templates can address them by name. RegisterUiComponents is the entry point and registers the
 * types one after another; the function templates above it hold the bindings shared by widgets,
 * progress bars and tweens. Plain fields are bound by member pointer, other values through a
 * getter and setter pair. The strings are separate from the C++ names, so renaming a member leaves
 * templates valid, while changing a string does not.
 */
#include <string>

#include "engine/log.h"
#include "engine/register_components.h"
#include "engine/templates/component_registry.h"
#include "engine/ui/atlas.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/localize.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture_widget.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget_collider.h"
#include "engine/ui/widget_tween.h"
#include "engine/ui/wrap_content.h"

namespace engine::ui {
namespace {

// Binds the members that come from Widget and returns the registration, so that the caller can
// chain the fields of T itself. The color member is bound directly, so a value written through it
// does not pass the 0..1 clamp in Widget::SetAlpha.
template <class T>
ComponentRegistry::Registration<T> RegisterWidget(ComponentRegistry& registry, const char* name) {
    auto registration = registry.Register<T>(name);
    registration.template Field<float>("width", &Widget::width)
        .template Field<float>("height", &Widget::height)
        .template Field<int>("depth", &Widget::depth)
        .template Field<glm::vec4>("color", &Widget::color);
    return registration;
}

// Serves ProgressBar and Slider alike; value goes through SetValue rather than a member. In the
// name order that RegisterUiComponents relies on, full_width and number_of_steps come before
// value, so both are in place when SetValue runs.
template <class T>
void RegisterProgressBar(ComponentRegistry& registry, const char* name) {
    registry.Register<T>(name)
        .template Field<float>("full_width", &ProgressBar::full_width)
        .template Field<int>("number_of_steps", &ProgressBar::number_of_steps)
        .template Accessor<float>(
            "value", [](const T& bar) { return bar.value(); },
            [](T& bar, float value) { bar.SetValue(value); });
}

// V has to be the type of T's from and to, which each tween declares for itself; the timing
// members come from WidgetTween. The on_finished callback is not bound here, so it is set from
// code.
template <class T, class V>
void RegisterTween(ComponentRegistry& registry, const char* name) {
    registry.Register<T>(name)
        .template Field<float>("duration", &WidgetTween::duration)
        .template Field<float>("delay", &WidgetTween::delay)
        .template Field<WidgetTween::Style>("style", &WidgetTween::style)
        .template Field<WidgetTween::Ease>("ease", &WidgetTween::ease)
        .template Field<bool>("ignore_time_scale", &WidgetTween::ignore_time_scale)
        .template Field<V>("from", &T::from)
        .template Field<V>("to", &T::to);
}

// Atlases are named in templates and looked up in the atlas library.
void SetAtlasByName(Sprite& sprite, const std::string& name) {
    std::shared_ptr<Atlas> atlas = AtlasLibrary::Global().Find(name);
    // A failed lookup is logged only for a non-empty name. Either way SetAtlas is still called,
    // with a null pointer when nothing was found.
    if (!atlas && !name.empty()) {
        log::Warning("sprite: no atlas named \"" + name + "\"");
    }
    sprite.SetAtlas(std::move(atlas));
}

}  // namespace

}  // namespace engine::ui

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
    using namespace engine::ui;
    // "atlas" sorts before "spriteName", so a template's sprite is looked up in its own atlas.
    RegisterWidget<Sprite>(registry, "Sprite")
        .Accessor<std::string>(
            "atlas", [](const Sprite& s) { return s.atlas() ? s.atlas()->name : std::string(); },
            SetAtlasByName)
        .Accessor<std::string>(
            "spriteName", [](const Sprite& s) { return s.spriteName(); },
            [](Sprite& s, std::string name) { s.SetSpriteName(name); })
        .Field("m_isAutoSnap", &Sprite::m_isAutoSnap)
        .Field("m_isMultiingual", &Sprite::m_isMultiingual);
    RegisterWidget<Label>(registry, "Label")
        .Accessor<std::string>(
            "text", [](const Label& l) { return l.text(); },
            [](Label& l, std::string text) { l.SetText(text); })
        .Field("font_size", &Label::font_size)
        .Field("gradient", &Label::gradient)
        .Field("effect_style", &Label::effect_style)
        .Field("effect_color", &Label::effect_color)
        .Field("effect_distance", &Label::effect_distance);
    RegisterWidget<TextureWidget>(registry, "Texture").Field("texture", &TextureWidget::texture);
    // Panel has its own depth, which DrawDepth compares before the widget's: a widget of depth 0
    // in a panel of depth 1 gives (1, 0) and is drawn over one of depth 50 in a panel of depth 0,
    // which gives (0, 50).
    registry.Register<Panel>("Panel")
        .Field("depth", &Panel::depth)
        .Field("clipping", &Panel::clipping)
        .Field("clip_region", &Panel::clip_region)
        .Field("clip_offset", &Panel::clip_offset)
        .Accessor<float>(
            "alpha", [](const Panel& p) { return p.alpha(); },
            [](Panel& p, float alpha) { p.SetAlpha(alpha); });
    registry.Register<Grid>("Grid")
        .Field("arrangement", &Grid::arrangement)
        .Field("cell_width", &Grid::cell_width)
        .Field("cell_height", &Grid::cell_height)
        .Field("max_per_line", &Grid::max_per_line)
        .Field("hide_inactive", &Grid::hide_inactive);
    registry.Register<ScrollView>("ScrollView")
        .Field("movement", &ScrollView::movement)
        .Field("disable_drag_if_fits", &ScrollView::disable_drag_if_fits);
    registry.Register<DragScrollView>("DragScrollView");
    // Equal min_index and max_index, as with their defaults of 0, mean no limit on the real index,
    // so a template that wants a limit has to set them apart. The callback on_initialize_item is
    // not bound and is set from code.
    registry.Register<WrapContent>("WrapContent")
        .Field("item_size", &WrapContent::item_size)
        .Field("horizontal", &WrapContent::horizontal)
        .Field("min_index", &WrapContent::min_index)
        .Field("max_index", &WrapContent::max_index)
        .Field("m_dontResetChildPos", &WrapContent::m_dontResetChildPos);
    RegisterProgressBar<ProgressBar>(registry, "ProgressBar");
    RegisterProgressBar<Slider>(registry, "Slider");
    registry.Register<Toggle>("Toggle")
        .Field("group", &Toggle::group)
        .Field("on_sprite", &Toggle::on_sprite)
        .Accessor<bool>(
            "value", [](const Toggle& t) { return t.value(); },
            [](Toggle& t, bool value) { t.SetValue(value); });
    registry.Register<InputField>("InputField")
        .Field("character_limit", &InputField::character_limit)
        .Field("hide_value", &InputField::hide_value)
        .Accessor<std::string>(
            "value", [](const InputField& f) { return f.value(); },
            [](InputField& f, std::string value) { f.SetValue(value); });
    registry.Register<ClickListener>("ClickListener").Field("MuteAudio", &ClickListener::MuteAudio);
    // Left at zero in x and y, size makes TouchSize fall back to the widget's width and height.
    registry.Register<WidgetCollider>("WidgetCollider").Field("size", &WidgetCollider::size);
    RegisterTween<TweenAlpha, float>(registry, "TweenAlpha");
    RegisterTween<TweenPosition, glm::vec3>(registry, "TweenPosition");
    RegisterTween<TweenScale, glm::vec3>(registry, "TweenScale");
    RegisterTween<TweenColor, glm::vec4>(registry, "TweenColor");
    registry.Register<Localize>("Localize").Field("key", &Localize::key);
    registry.Register<UiCamera>("UiCamera")
        .Field("screen_width", &UiCamera::screen_width)
        .Field("screen_height", &UiCamera::screen_height)
        .Field("ortho_size", &UiCamera::ortho_size)
        .Field("drag_threshold", &UiCamera::drag_threshold)
        .Field("long_press_seconds", &UiCamera::long_press_seconds);
}

}  // namespace engine
