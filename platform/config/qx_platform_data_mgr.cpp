/*
 * Fills one settings record from the platform file and keeps the chosen locale in a replaceable
 * preference store. The first SharedInstance call runs LoadConfig, which hands the file text to
 * ParseConfig; keys found there are laid over the defaults of QxPlatformInfo. The locale is not
 * among those keys: it changes only through SetLanguageLocale and ReadLanguageLocale. The
 * sub-channel id is not stored either but asked from the bridge each time.
 */
#include "platform/config/qx_platform_data_mgr.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/utils/qx_parse.h"
#include "engine/app_paths.h"
#include "engine/log.h"
#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"
#include "platform/bridge/qx_platform_func_wrap_mgr.h"
#include "platform/config/platform_file.h"

namespace platform {
namespace {

// Both functions fetch the shared store on each call instead of capturing it, so they hold no
// pointer that could go stale. With no store, a read gives std::nullopt and a write is dropped.
QxPlatformDataMgr::Preferences StoredPreferences() {
    return {[](const std::string& key) -> std::optional<std::string> {
                engine::StorageDb* store = engine::SharedStorage();
                return store != nullptr ? store->GetString(key) : std::nullopt;
            },
            [](const std::string& key, const std::string& value) {
                if (engine::StorageDb* store = engine::SharedStorage()) {
                    store->SetString(key, value);
                }
            }};
}

// The static is built on first use, so it does not depend on the initialization order of other
// globals. SetPreferences assigns to the same object through this reference.
QxPlatformDataMgr::Preferences& PreferenceStore() {
    static QxPlatformDataMgr::Preferences store = StoredPreferences();
    return store;
}

bool ParseBool(const std::string& text) {
    return core::QxParsers::ParseBool(text);
}

int32_t ParseInt(const std::string& text) {
    return core::QxParsers::ParseInt(text);
}

}  // namespace

QxPlatformDataMgr& QxPlatformDataMgr::SharedInstance() {
    static std::unique_ptr<QxPlatformDataMgr> m_self;
    if (!m_self) {
        m_self = std::make_unique<QxPlatformDataMgr>();
        // The holder is assigned before loading starts, so a SharedInstance call made during
        // loading would get this object, still incomplete, instead of starting another load. A
        // failed load is not tried again.
        m_self->LoadConfig();
    }
    return *m_self;
}

void QxPlatformDataMgr::SetPreferences(Preferences preferences) {
    // One empty function is enough to replace both, so that reads and writes do not end up in
    // different stores.
    if (!preferences.get || !preferences.set) {
        preferences = StoredPreferences();
    }
    PreferenceStore() = std::move(preferences);
}

void QxPlatformDataMgr::LoadConfig() {
    const std::string path = (engine::app_paths::StreamingAssetsPath() / "QxPlatform.xml").string();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::log::Warning("platform file " + path + " not found; using the built-in defaults");
        return;
    }
    std::ostringstream text;
    // An empty file inserts nothing and sets the stream's failbit, but str() still gives "".
    // ParseConfig is then skipped and the defaults stay, without a warning.
    text << file.rdbuf();
    m_data = text.str();
    if (!m_data->empty()) {
        ParseConfig(*m_data);
    }
}

void QxPlatformDataMgr::ParseConfig(std::string_view data) {
    if (data.empty()) {
        return;
    }
    const PlatformFileValues values = ReadPlatformFile(data);
    QxPlatformInfo& info = m_platformInfo;
    std::vector<std::string> missing;
    // Collects absent keys so that one warning can name them together. ReadPlatformFile drops
    // entries with an empty value, so a line "name =" counts as missing here.
    auto required = [&](const char* key, auto apply) {
        if (auto it = values.find(key); it != values.end()) {
            apply(it->second);
        } else {
            missing.emplace_back(key);
        }
    };
    auto optional = [&](const char* key, auto apply) {
        if (auto it = values.find(key); it != values.end()) {
            apply(it->second);
        }
    };
    required("name", [&](const std::string& v) { info.m_name = v; });
    // The enum has a fixed underlying type, so a number without an enumerator, such as 1200, is
    // still a valid value; code that switches on GetID must expect it.
    required("id", [&](const std::string& v) { info.m_id = static_cast<PlatformID>(ParseInt(v)); });
    required("3rdUserSystem", [&](const std::string& v) { info.m_is3rdUserSystem = ParseBool(v); });
    required("showCustomServer",
             [&](const std::string& v) { info.m_isShowCustomService = ParseBool(v); });
    required("setAccessToken",
             [&](const std::string& v) { info.m_isSetAccessToken = ParseBool(v); });
    required("submitDataWhenLogout",
             [&](const std::string& v) { info.m_isSubmitDataWhenLogout = ParseBool(v); });

    // Splits at commas and skips empty pieces: "a,,b" adds "a" at start 0, nothing at start 2 and
    // "b" at start 3. Spaces around a piece are kept, so "a, b" adds " b", which does not match
    // the id "b". Entries are appended, so parsing a second text extends the list.
    optional("notExistLogoutChannel", [&](const std::string& v) {
        size_t start = 0;
        while (start <= v.size()) {
            size_t comma = v.find(',', start);
            if (comma == std::string::npos) {
                comma = v.size();
            }
            if (comma > start) {
                info.m_notExistLogoutChannelList.push_back(v.substr(start, comma - start));
            }
            start = comma + 1;
        }
    });
    // The login domain is the settings' ("PlatformDomain") unless a distribution's file names one.
    optional("domain", [&](const std::string& v) { info.m_domain = v; });
    optional("goodIdPlatform", [&](const std::string& v) { info.m_goodIdPlatform = v; });
    // Reset first, so a second ParseConfig on the same holder does not inherit this flag; the
    // other optional fields keep their earlier value when their key is absent.
    info.m_isSmallPackage = false;
    optional("smallPackage", [&](const std::string& v) { info.m_isSmallPackage = ParseBool(v); });
    optional("resSwitchBySDK",
             [&](const std::string& v) { info.m_isResSwitchBySDK = ParseBool(v); });
    optional("showBBS", [&](const std::string& v) { info.m_isShowBbsBtn = ParseBool(v); });
    optional("showRechargeInReview",
             [&](const std::string& v) { info.m_isShowRechargeInReview = ParseBool(v); });
    optional("CheckServerSwitchOnLaunch",
             [&](const std::string& v) { info.m_checkServerSwitchOnLaunch = ParseBool(v); });
    optional("adPlatform", [&](const std::string& v) { info.m_adPlatform = v; });
    optional("adSubPlatform", [&](const std::string& v) { info.m_adSubPlatform = v; });
    optional("adVersion", [&](const std::string& v) { info.m_adVersion = v; });
    optional("HPaySwitch", [&](const std::string& v) { info.m_needHFPSwitch = ParseBool(v); });
    optional("ReviewUI", [&](const std::string& v) { info.m_reviewUiType = ParseInt(v); });
    optional("ReviewModelMale", [&](const std::string& v) { info.m_reviewModelMale = v; });
    optional("ReviewModelFemale", [&](const std::string& v) { info.m_reviewModelFemale = v; });
    optional("UnzipModelsRes", [&](const std::string& v) { info.m_unzipModelsRes = ParseBool(v); });
    optional("isDoubleModels", [&](const std::string& v) { info.m_isDoubleModels = ParseBool(v); });
    optional("showPrivacy", [&](const std::string& v) { info.m_showPrivacy = ParseBool(v); });

    if (!missing.empty()) {
        std::string names;
        for (const std::string& key : missing) {
            names += (names.empty() ? "" : ", ") + key;
        }
        // A missing required key keeps its default rather than abandoning the keys after it.
        engine::log::Warning("platform file lacks " + names + "; using the built-in defaults");
    }
    engine::log::Info("content=" + std::string(data));
}

bool QxPlatformDataMgr::IsExistLogout() const {
    const std::string id = GetSubChannelId();
    const auto& list = m_platformInfo.m_notExistLogoutChannelList;
    // Compares whole ids exactly; with an empty list the result is true for whatever id the host
    // reports.
    return std::find(list.begin(), list.end(), id) == list.end();
}

void QxPlatformDataMgr::SetLanguageLocale(const std::string& lang) {
    // The record is updated before the store, so GetLanguageLocale returns the new value even when
    // the write is dropped.
    m_platformInfo.m_locale = lang;
    PreferenceStore().set("LocaleFlag", lang);
}

void QxPlatformDataMgr::ReadLanguageLocale() {
    // This replaces the built-in "zh_CN" as well, so callers must be ready for an empty locale
    // afterwards.
    m_platformInfo.m_locale = PreferenceStore().get("LocaleFlag").value_or("");
}

std::string QxPlatformDataMgr::GetSubChannelId() {
    return QxPlatformFuncWrapMgr::PfGetSubChannelId();
}

}  // namespace platform
