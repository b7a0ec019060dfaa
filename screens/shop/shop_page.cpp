/*
 * Draws a shop tab in its selected or unselected look and reports taps to its owner. The tab never
 * changes its own look on a tap: it calls mClickBack, and the owner answers through SetState.
 */
#include "screens/shop/shop_page.h"

#include <glm/glm.hpp>

#include "engine/ui/label.h"
#include "screens/common/screen_widgets.h"

namespace screens {

namespace {

constexpr glm::vec4 kActiveColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kActiveOutline{0.06f, 0.3f, 0.36f, 1.0f};
constexpr glm::vec2 kActiveOutlineDistance{2.0f, 2.0f};
constexpr glm::vec4 kInactiveColor{0.37f, 0.47f, 0.54f, 1.0f};

}  // namespace

void ShopPage::Awake() {
    Select = ChildOf(object(), "Select");
    UnSelect = ChildOf(object(), "UnSelect");
    PageLabel = PartOf<engine::ui::Label>(object(), "PageLabel");
    // The qualification is needed: inside the class, the member OnClick hides the free function of
    // the same name.
    screens::OnClick(&object(), this, &ShopPage::OnClick);
}

void ShopPage::OnClick(engine::SceneObject*) {
    mClickBack(this);
}

void ShopPage::SetState(bool isActive) {
    SetShown(Select.Get(), isActive);
    SetShown(UnSelect.Get(), !isActive);
    engine::ui::Label* label = PageLabel.Get();
    if (label == nullptr) {
        return;
    }
    using Effect = engine::ui::Label::Effect;
    label->color = isActive ? kActiveColor : kInactiveColor;
    label->effect_style = isActive ? Effect::Outline8 : Effect::None;
    // Skipped for the unselected look, whose effect style is None, so old outline values have no
    // use there.
    if (isActive) {
        label->effect_color = kActiveOutline;
        label->effect_distance = kActiveOutlineDistance;
    }
    // The lines above write plain fields, so the label is told of the change once they are all
    // set.
    label->MarkChanged();
}

}  // namespace screens
