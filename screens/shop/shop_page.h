#pragma once

#include <utility>

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "local_data.h"

namespace engine::ui {
class Label;
}

namespace screens {

// One tab of the shop: its parts "Select" and "UnSelect" (the two looks) and "PageLabel"; the
// kind of item it lists (PageType, set in the layout). A tap on its own object calls
// mClickBack with the tab. Main thread only.
class ShopPage : public engine::Component {
  public:
    engine::Handle<engine::SceneObject> Select;
    engine::Handle<engine::SceneObject> UnSelect;
    engine::Handle<engine::ui::Label> PageLabel;
    LocalDataProto::ItemType PageType = LocalDataProto::ItemType::Skin;
    engine::Callback<ShopPage*> mClickBack;

    void Init(engine::Callback<ShopPage*> back) { mClickBack = std::move(back); }
    // The selected look (white label with a dark teal eight-way outline) or the other one
    // (grey-blue label, no outline).
    void SetState(bool isActive);

  private:
    void Awake() override;
    void OnClick(engine::SceneObject* go);
};

}  // namespace screens
