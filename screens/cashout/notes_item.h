#pragma once

#include <string>

#include "data/save_records.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
}

namespace screens {

// One row of the exchange history: the date (year, month and day as "yyyymmdd" in local
// time), the goods' money value, the exchange's state and a button that shows its gift-card
// code again (window 10011). Children TimeLabel, GiftLabel, CodeLabel and CodeBtn are found
// when it wakes. Main thread only.
class NotesItem : public engine::Component {
  public:
    engine::Handle<engine::ui::Label> TimeLabel;
    engine::Handle<engine::ui::Label> GiftLabel;
    engine::Handle<engine::ui::Label> CodeLabel;
    engine::Handle<engine::SceneObject> CodeBtn;
    std::string giftCard;

    // Goods that the configuration lacks show "-" as their value.
    void Init(const data::RedeemNotes& notes);
    void OnClickCodeBtn(engine::SceneObject* go);

    // "yyyymmdd" of the local date of the time stamp.
    static std::string DateText(int64_t timeStamp);

  private:
    void Awake() override;
};

}  // namespace screens
