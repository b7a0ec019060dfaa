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

    // The data file that UpdateLanguage reads, and the language it fills.
    static constexpr const char* kUpdateFile = "/Xml/RC2/Chinese.rc2";
    static constexpr const char* kUpdateLanguage = "Chinese";

    // The bytes of the first present asset named exactly `language`, or nothing.
    std::optional<std::vector<uint8_t>> LoadFunction(std::string_view language) const;

    // The text asset at the resource path `resource_path` ("Localization/English" is the file
    // "<resources>/Localization/English.txt"), named by its last path part. A missing file or
    // an unsafe path gives an asset without bytes (an engine-log error for the unsafe path).
    static QxTextAsset LoadTextAsset(std::string_view resource_path);
    // Replaces m_languages with the assets at these resource paths, in order (templates).
    void SetLanguagePaths(std::vector<std::string> resource_paths);
    const std::vector<std::string>& languagePaths() const { return m_languagePaths; }

    // The language every build ships, chosen when the system's is not shipped.
    static constexpr const char* kFallbackLanguage = "English";
    // The resource paths of the shipped tables, "Localization/<language>" for each
    // "<resources>/Localization/<language>.txt", in name order.
    static std::vector<std::string> ShippedLanguagePaths();
    // The language to select among the table names `available` for the system language
    // `system`: that language when a table has it; for a Chinese variant ("ChineseSimplified",
    // "ChineseTraditional") the table "Chinese"; otherwise kFallbackLanguage.
    static std::string ChooseLanguage(const std::vector<std::string>& available,
                                      std::string_view system);

    // Reads kUpdateFile at the data-file path without unscrambling and sets its "key = value"
    // lines as the UI's table of kUpdateLanguage. Returns false and changes nothing when the
    // file is missing.
    static bool UpdateLanguage();

  private:
    void Awake() override;

    std::vector<std::string> m_languagePaths;
};

}  // namespace core
