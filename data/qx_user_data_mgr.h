#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/framework/singleton.h"

namespace engine {
class StorageDb;
}

namespace data {

// The preferences kept in the preference store (volumes, battle speed, auto-battle flag,
// locale, login account and password). The login account and password are read back when the
// instance is made. The password is never stored in the clear: the store holds it sealed (see
// core/utils/qx_sealed_text.h) under the key file of the data folder. Main thread only.
class QxUserDataMgr : public core::Singleton<QxUserDataMgr> {
  public:
    static constexpr std::string_view CST_PP_MUSIC_VOLUME_SIZE = "MscVolSize";
    static constexpr std::string_view CST_PP_SOUND_EFF_VOLUME_SIZE = "SoundEffVolSize";
    static constexpr std::string_view CST_PP_BATTLE_SPEED = "BattleSpeed";
    static constexpr std::string_view CST_PP_BATTLE_AUTO = "BattleAuto";
    static constexpr std::string_view CST_PP_LANG_LOCALE = "LangLocale";
    static constexpr std::string_view CST_USER_ACCOUNT = "UserAccount";
    static constexpr std::string_view CST_USER_PASSWORD = "UserPassword";

    // The store the next instance uses; null (the default) takes engine::SharedStorage(). The
    // store must outlive the instance.
    static void UseStore(engine::StorageDb* store) { s_store = store; }

    float GetMusicVolumeSize() const { return m_musicVolumeSize; }
    void SetMusicVolumeSize(float v) { m_musicVolumeSize = v; }
    void SaveMusicVolumeSize(float v);
    float GetSoundEffectVolumeSize() const { return m_soundEffectVolumeSize; }
    void SetSoundEffectVolumeSize(float v) { m_soundEffectVolumeSize = v; }
    void SaveSoundEffectVolumeSize(float v);
    float GetBattleSpeedVal() const { return m_batleSpeedVal; }
    void SetBattleSpeedVal(float v) { m_batleSpeedVal = v; }
    void SaveBattleSpeedVal(float v);
    bool GetIsAutoBattle() const { return m_isAutoBattle; }
    void SetIsAutoBattle(bool v) { m_isAutoBattle = v; }
    // Stored as the float 1.0 or 0.0; not loaded at start.
    void SaveAutuBattle(bool v);
    const std::string& GetLangLocale() const { return m_langLocale; }
    void SetLangLocale(std::string v) { m_langLocale = std::move(v); }
    void SaveLangLocale(std::string v);
    const std::string& GetUserAccount() const { return m_userAccount; }
    void SetUserAccount(std::string v) { m_userAccount = std::move(v); }
    void SaveUserAccount(std::string v);
    const std::string& GetUserPassword() const { return m_userPassword; }
    void SetUserPassword(std::string v) { m_userPassword = std::move(v); }
    // Keeps the password and stores it sealed; when it cannot be sealed (the key file cannot be
    // made) the engine log says so and it is kept for this run only.
    void SaveUserPassword(std::string v);

  protected:
    void OnCreate() override;

  private:
    friend class core::Singleton<QxUserDataMgr>;
    QxUserDataMgr() = default;
    engine::StorageDb* Store() const;
    // The data folder's key file of the sealed password.
    static std::filesystem::path KeyFile();

    static inline engine::StorageDb* s_store = nullptr;

    float m_musicVolumeSize = 1.0f;
    float m_soundEffectVolumeSize = 1.0f;
    float m_batleSpeedVal = 1.0f;
    bool m_isAutoBattle = false;
    std::string m_langLocale = "zh_CN";
    std::string m_userAccount;
    std::string m_userPassword;
};

}  // namespace data
