#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace core {

// A language table as a text asset: its name is the language, its bytes "key = value" text.
struct QxTextAsset {
    std::string name;
    std::optional<std::vector<uint8_t>> bytes;  // nothing: a missing asset
};

// Feeds the UI's localisation from the text assets set on it: when it wakes it installs its
// LoadFunction as the localisation's load hook, selects m_currLanguage and keeps its object
// across scene loads. Main thread only.
class QxLocalization : public engine::Component {
  public:
    std::string m_currLanguage;
    std::vector<QxTextAsset> m_languages;

    // The bytes of the first present asset named exactly `language`, or nothing.
    std::optional<std::vector<uint8_t>> LoadFunction(std::string_view language) const;

  private:
    void Awake() override;
};

}  // namespace core
