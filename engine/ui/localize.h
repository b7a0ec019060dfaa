#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"

namespace engine::ui {

// Shows the localised text of `key` in the label on its object, refreshed when it is enabled
// and whenever the key or the selected language table changes. Main thread only.
class Localize : public Component {
  public:
    std::string key;

  private:
    void OnEnable() override { Refresh(); }
    void Update() override;
    void Refresh();
    uint64_t seen_version_ = 0;
    std::string shown_key_;
};

}  // namespace engine::ui
