#include "data/qx_user_data_mgr.h"

#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"

namespace data {

engine::StorageDb* QxUserDataMgr::Store() const {
    return s_store ? s_store : engine::SharedStorage();
}

void QxUserDataMgr::OnCreate() {
    engine::StorageDb* store = Store();
    if (store == nullptr) {
        return;
    }
    if (auto v = store->GetFloat(CST_PP_MUSIC_VOLUME_SIZE)) {
        m_musicVolumeSize = *v;
    }
    if (auto v = store->GetFloat(CST_PP_SOUND_EFF_VOLUME_SIZE)) {
        m_soundEffectVolumeSize = *v;
    }
    if (auto v = store->GetFloat(CST_PP_BATTLE_SPEED)) {
        m_batleSpeedVal = *v;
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
