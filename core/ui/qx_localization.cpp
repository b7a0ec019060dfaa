#include "core/ui/qx_localization.h"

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

void QxLocalization::Awake() {
    engine::Handle<QxLocalization> self = engine::HandleOf(this);
    engine::ui::Localization::SetLoadFunction(
        [self](std::string_view language) -> std::optional<std::vector<uint8_t>> {
            const QxLocalization* l = self.Get();
            return l != nullptr ? l->LoadFunction(language) : std::nullopt;
        });
    engine::ui::Localization::SetLanguage(m_currLanguage);
    scene().DontDestroyOnLoad(&object());
}

}  // namespace core
