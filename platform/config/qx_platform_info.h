#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/files/qx_settings.h"

namespace platform {

// The distribution's id; "id" is stored as read, without checking it against these values.
enum class PlatformID : int32_t { E_UC = 1001, E_VELMOR = 1501, E_MAX = 1502 };

// The settings of one distribution, each at its built-in default until the platform file sets it.
// A plain record; not thread safe.
struct QxPlatformInfo {
    std::string m_name = "Velmor";
    PlatformID m_id = PlatformID::E_VELMOR;
    bool m_is3rdUserSystem = false;
    bool m_isExistLogout = true;
    bool m_isShowCustomService = true;
    bool m_isSetAccessToken = false;
    bool m_isSubmitDataWhenLogout = false;
    std::string m_goodIdPlatform = "normal,null";
    bool m_isResSwitchBySDK = false;
    bool m_isSmallPackage = false;
    bool m_isShowRechargeInReview = true;
    bool m_isShowBbsBtn = false;
    std::string m_locale = "zh_CN";
    bool m_checkServerSwitchOnLaunch = false;
    std::string m_adPlatform;
    std::string m_adSubPlatform;
    std::string m_adVersion;
    bool m_needHFPSwitch = true;
    int32_t m_reviewUiType = 0;
    std::vector<std::string> m_notExistLogoutChannelList;
    std::string m_reviewModelMale = "Tj2_Hero_WimmerMale_1";
    std::string m_reviewModelFemale = "Tj2_Hero_SwimmerFemale_1";
    bool m_unzipModelsRes = false;
    bool m_showPrivacy = false;
    bool m_isDoubleModels = false;
    // The login server's domain: https, no path, no trailing slash (setting "PlatformDomain",
    // which the platform file's optional "domain" replaces).
    std::string m_domain = core::QxSettings::Get("PlatformDomain");
};

}  // namespace platform
