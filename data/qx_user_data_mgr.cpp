/*
 * Mirrors preferences between memory and a key-value store. OnCreate copies what the store holds
 * over the members' defaults, and the Save methods set their member first and then write under its
 * key, so the getters show the new value even when there is no store. The password alone passes
 * through core::sealed_text on both ways, under a key file in the data folder.
 */
#include "data/qx_user_data_mgr.h"

#include "core/utils/qx_sealed_text.h"
#include "engine/app_paths.h"
#include "engine/log.h"
#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"

namespace data {

// Can return null, so each caller tests the result before use.
engine::StorageDb* QxUserDataMgr::Store() const {
    return s_store ? s_store : engine::SharedStorage();
}

void QxUserDataMgr::OnCreate() {
    engine::StorageDb* store = Store();
    if (store == nullptr) {
        return;
    }
    // A key with no stored value leaves the member's default in place, for example 1.0 for this
    // volume.
    if (auto v = store->GetFloat(CST_PP_MUSIC_VOLUME_SIZE)) {
        m_musicVolumeSize = *v;
    }
    if (auto v = store->GetFloat(CST_PP_SOUND_EFF_VOLUME_SIZE)) {
        m_soundEffectVolumeSize = *v;
    }
    if (auto v = store->GetFloat(CST_PP_BATTLE_SPEED)) {
        m_batleSpeedVal = *v;
    }
    if (auto v = store->GetString(CST_USER_ACCOUNT)) {
        m_userAccount = *v;
    }
    // SaveUserPassword writes an empty text when no password is stored, so an empty value is
    // skipped here without a warning.
    if (auto v = store->GetString(CST_USER_PASSWORD); v && !v->empty()) {
        if (auto plain = core::sealed_text::Open(*v, KeyFile())) {
            m_userPassword = std::move(*plain);
        } else {
            engine::log::Warning("the saved password cannot be opened (its key file " +
                                 KeyFile().string() + " is missing or another); it is typed anew");
        }
    }
}

std::filesystem::path QxUserDataMgr::KeyFile() {
    return engine::app_paths::DataPath() / core::sealed_text::kKeyFileName;
}

void QxUserDataMgr::SaveUserPassword(std::string v) {
    m_userPassword = std::move(v);
    engine::StorageDb* store = Store();
    if (store == nullptr) {
        return;
    }
    if (m_userPassword.empty()) {
        store->SetString(CST_USER_PASSWORD, "");
        return;
    }
    if (std::optional<std::string> sealed = core::sealed_text::Seal(m_userPassword, KeyFile())) {
        store->SetString(CST_USER_PASSWORD, *sealed);
    } else {
        // Replaces any sealed text from an earlier save; otherwise the next start would bring back
        // the old password instead of asking for it.
        store->SetString(CST_USER_PASSWORD, "");
        engine::log::Warning("the password is kept for this run only: the key file " +
                             KeyFile().string() + " cannot be made");
    }
}

void QxUserDataMgr::SaveMusicVolumeSize(float v) {
    m_musicVolumeSize = v;
    if (auto* store = Store()) {
        store->SetFloat(CST_PP_MUSIC_VOLUME_SIZE, v);
    }
}

void QxUserDataMgr::SaveSoundEffectVolumeSize(float v) {
    m_soundEffectVolumeSize = v;
    if (auto* store = Store()) {
        store->SetFloat(CST_PP_SOUND_EFF_VOLUME_SIZE, v);
    }
}

void QxUserDataMgr::SaveBattleSpeedVal(float v) {
    m_batleSpeedVal = v;
    if (auto* store = Store()) {
        store->SetFloat(CST_PP_BATTLE_SPEED, v);
    }
}

void QxUserDataMgr::SaveAutuBattle(bool v) {
    m_isAutoBattle = v;
    if (auto* store = Store()) {
        store->SetFloat(CST_PP_BATTLE_AUTO, v ? 1.0f : 0.0f);
    }
}

void QxUserDataMgr::SaveLangLocale(std::string v) {
    m_langLocale = std::move(v);
    if (auto* store = Store()) {
        store->SetString(CST_PP_LANG_LOCALE, m_langLocale);
    }
}

void QxUserDataMgr::SaveUserAccount(std::string v) {
    m_userAccount = std::move(v);
    if (auto* store = Store()) {
        store->SetString(CST_USER_ACCOUNT, m_userAccount);
    }
}

}  // namespace data
