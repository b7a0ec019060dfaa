/*
 * Connects the UI's localisation to text files in the resources folder. SetLanguagePaths loads the
 * tables into m_languages, and once Awake has installed the load hook, LoadFunction answers from
 * them by name. UpdateLanguage bypasses the hook and sets one table directly from a data file.
 */
#include "core/ui/qx_localization.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/files/qx_file_utils.h"
#include "engine/app_paths.h"
#include "engine/log.h"
#include "engine/relative_path.h"
#include "engine/scene.h"
#include "engine/ui/localization.h"

namespace core {

std::optional<std::vector<uint8_t>> QxLocalization::LoadFunction(std::string_view language) const {
    for (const QxTextAsset& asset : m_languages) {
        if (asset.bytes && asset.name == language) {
            return asset.bytes;
        }
    }
    return std::nullopt;
}

QxTextAsset QxLocalization::LoadTextAsset(std::string_view resource_path) {
    QxTextAsset asset;
    size_t slash = resource_path.rfind('/');
    asset.name = std::string(slash == std::string_view::npos ? resource_path
                                                             : resource_path.substr(slash + 1));
    // A trailing slash leaves no file name and would otherwise read a file called just ".txt".
    if (!engine::IsSafeRelativePath(resource_path) || resource_path.back() == '/') {
        engine::log::Error("QxLocalization: refused text asset path \"" +
                           std::string(resource_path) + "\"");
        return asset;
    }
    // The resources folder is absolute, so the data-file rule reads it as it stands.
    std::filesystem::path file =
        engine::app_paths::ResourcesPath() / (std::string(resource_path) + ".txt");
    asset.bytes = QxFileUtils::ReadWholeFile(file.string());
    return asset;
}

void QxLocalization::SetLanguagePaths(std::vector<std::string> resource_paths) {
    m_languages.clear();
    for (const std::string& path : resource_paths) {
        m_languages.push_back(LoadTextAsset(path));
    }
    // Moved only after the loop, which still reads the paths.
    m_languagePaths = std::move(resource_paths);
}

std::vector<std::string> QxLocalization::ShippedLanguagePaths() {
    std::vector<std::string> paths;
    std::error_code error;
    const std::filesystem::path folder = engine::app_paths::ResourcesPath() / "Localization";
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == ".txt") {
            paths.push_back("Localization/" + entry.path().stem().string());
        }
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Compares bare table names such as "English", not the "Localization/English" paths that
// ShippedLanguagePaths returns. An exact match comes first, so a "ChineseTraditional" table wins
// over "Chinese" for that system language. The fallback is returned even when `available` lacks
// it.
std::string QxLocalization::ChooseLanguage(const std::vector<std::string>& available,
                                           std::string_view system) {
    auto has = [&](std::string_view name) {
        return std::find(available.begin(), available.end(), name) != available.end();
    };
    if (has(system)) {
        return std::string(system);
    }
    if (system.starts_with("Chinese") && has("Chinese")) {
        return "Chinese";
    }
    return kFallbackLanguage;
}

bool QxLocalization::UpdateLanguage() {
    std::optional<std::string> text = QxFileUtils::ReadXmlFile(kUpdateFile, false);
    if (!text) {
        return false;
    }
    engine::ui::Localization::Set(kUpdateLanguage, engine::ui::ParseKeyValueTable(*text).entries);
    return true;
}

void QxLocalization::Awake() {
    // The hook outlives this call, so it holds a handle instead of `this`; once the component is
    // gone it returns nothing.
    engine::Handle<QxLocalization> self = engine::HandleOf(this);
    engine::ui::Localization::SetLoadFunction(
        [self](std::string_view language) -> std::optional<std::vector<uint8_t>> {
            const QxLocalization* l = self.Get();
            return l != nullptr ? l->LoadFunction(language) : std::nullopt;
        });
    // Follows the hook's installation, so that a load caused by selecting the language can reach
    // m_languages.
    engine::ui::Localization::SetLanguage(m_currLanguage);
    scene().DontDestroyOnLoad(&object());
}

}  // namespace core
