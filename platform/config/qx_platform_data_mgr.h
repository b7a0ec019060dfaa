#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/config/qx_platform_info.h"

namespace platform {

// The one holder of the distribution's platform settings, read once from the "key = value"
// file QxPlatform.xml (a text file despite its name). Main thread only.
class QxPlatformDataMgr {
  public:
    // The one holder; the first call makes it with the defaults and loads the file from the
    // package's StreamingAssets folder. A missing
    // file or required key keeps the defaults of what is missing, with one warning in the log.
    static QxPlatformDataMgr& SharedInstance();

    // The preference store behind the locale; empty functions restore the default, the text
    // preferences of the shared store file (engine::SharedStorage), where nothing is kept
    // while that file cannot be opened.
    struct Preferences {
        std::function<std::optional<std::string>(const std::string& key)> get;
        std::function<void(const std::string& key, const std::string& value)> set;
    };
    static void SetPreferences(Preferences preferences);

    // Reads `data` (the file text) into the settings; an empty text changes nothing.
    void ParseConfig(std::string_view data);

    const QxPlatformInfo& info() const { return m_platformInfo; }
    const std::string& GetName() const { return m_platformInfo.m_name; }
    PlatformID GetID() const { return m_platformInfo.m_id; }
    bool IsUse3rdUserSystem() const { return m_platformInfo.m_is3rdUserSystem; }
    bool IsShowCustomService() const { return m_platformInfo.m_isShowCustomService; }
    bool IsSetAccessToken() const { return m_platformInfo.m_isSetAccessToken; }
    bool IsSubmitDataWhenLogout() const { return m_platformInfo.m_isSubmitDataWhenLogout; }
    const std::string& GetGoodIdPlatform() const { return m_platformInfo.m_goodIdPlatform; }
    bool IsSmallPackage() const { return m_platformInfo.m_isSmallPackage; }
    const std::string& GetLanguageLocale() const { return m_platformInfo.m_locale; }
    bool IsResSwitchBySDK() const { return m_platformInfo.m_isResSwitchBySDK; }
    bool IsShowBbsBtn() const { return m_platformInfo.m_isShowBbsBtn; }
    bool IsShowRechargeInReview() const { return m_platformInfo.m_isShowRechargeInReview; }
    bool IsCheckServerSwitchOnLaunch() const { return m_platformInfo.m_checkServerSwitchOnLaunch; }
    const std::string& GetAdPlatform() const { return m_platformInfo.m_adPlatform; }
    const std::string& GetAdSubPlatform() const { return m_platformInfo.m_adSubPlatform; }
    const std::string& GetAdVersion() const { return m_platformInfo.m_adVersion; }
    bool NeedHFP() const { return m_platformInfo.m_needHFPSwitch; }
    int32_t GetReviewUiType() const { return m_platformInfo.m_reviewUiType; }
    const std::string& GetReviewModelMale() const { return m_platformInfo.m_reviewModelMale; }
    const std::string& GetReviewModelFemale() const { return m_platformInfo.m_reviewModelFemale; }
    bool NeedUnzipModelsRes() const { return m_platformInfo.m_unzipModelsRes; }
    bool IsDoubleModels() const { return m_platformInfo.m_isDoubleModels; }
    bool ShowPrivacy() const { return m_platformInfo.m_showPrivacy; }

    // False when the sub-channel id is one of the "notExistLogoutChannel" entries.
    bool IsExistLogout() const;
    bool IsFakeModel() const { return false; }
    // The login server's command address: the domain followed by "/home/Code".
    std::string GetLoginUrl() const { return m_platformInfo.m_domain + "/home/Code"; }

    // Sets the locale and stores it in the preferences under "LocaleFlag".
    void SetLanguageLocale(const std::string& lang);
    // Sets the locale from the preference "LocaleFlag" ("" when never stored).
    void ReadLanguageLocale();

    static std::string GetOsName() { return "Android"; }
    // The host's sub-channel id ("null" off the device).
    static std::string GetSubChannelId();

    // A holder with the defaults only, for tests of ParseConfig; the shared one is not touched.
    QxPlatformDataMgr() = default;

  private:
    void LoadConfig();

    QxPlatformInfo m_platformInfo;
    std::optional<std::string> m_data;
};

}  // namespace platform
