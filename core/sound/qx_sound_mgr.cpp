/*
 * Plays sound effects and background music through audio sources on child objects made in OnAwake.
 * The static calls forward to the registered instance; effects find a clip by name, through the
 * resource manager or in a cached bundle, and then meet in PlayOn. A music change stores the clip
 * in m_currBgMscClip and starts the FadeInOutBgMsc routine, which swaps the clip at silence and
 * then starts CheckSoundStop to watch the channel. Only effects played through _PlaySE ask the
 * music switch.
 */
#include "core/sound/qx_sound_mgr.h"

#include "core/files/qx_file_utils.h"
#include "core/resources/qx_resource_mgr.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/templates/asset_bundle.h"
#include "engine/ui/click_listener.h"

namespace core {

namespace {

// Volume units per second of scaled frame time by which the music fades.
constexpr float kFadeRate = 2.5f;
// How long after a switch the music channel is watched for a stall.
constexpr double kStallWatch = 5.0;

// An unset source counts as switched on. It is tested first because calling an empty std::function
// throws.
bool IsPlayMusic(const std::function<bool()>& source) {
    return !source || source();
}

engine::AudioSource* Channel(engine::SceneObject& parent, const char* name) {
    engine::SceneObject* child = parent.scene().CreateObject(name, &parent);
    return child != nullptr ? child->AddComponent<engine::AudioSource>() : nullptr;
}

}  // namespace

// Kept class-wide, so a source can be set before any manager wakes and stays in place when one
// goes.
void QxSoundMgr::SetMusicSwitchSource(std::function<bool()> is_play_music) {
    s_isPlayMusic = std::move(is_play_music);
}

void QxSoundMgr::SetMusicVolumeSource(std::function<float()> music_volume) {
    s_musicVolume = std::move(music_volume);
}

void QxSoundMgr::PlaySE(UISoundEffectType effType, bool isLoop) {
    PlaySE(GetSoundEffectName(effType), isLoop);
}

void QxSoundMgr::PlaySE(const std::string& name, bool loop) {
    if (QxSoundMgr* mgr = Instance()) {
        mgr->_PlaySE(name, loop);
    }
}

void QxSoundMgr::StopSoundEffect() {
    if (QxSoundMgr* mgr = Instance()) {
        mgr->_StopSoundEffect();
    }
}

std::string QxSoundMgr::GetSoundEffectName(UISoundEffectType effType) {
    return SoundEffectClipName(effType);
}

bool QxSoundMgr::PlayBgMusic(BgMusicType, bool) {
    return true;
}

// The result of _PlayBgMusic is dropped, so false says nothing about success. The loop argument is
// ignored too, as FadeInOutBgMsc loops whatever clip it starts.
bool QxSoundMgr::PlayBgMusic(const std::string& name, bool) {
    if (QxSoundMgr* mgr = Instance()) {
        mgr->_PlayBgMusic(name, false);
    }
    return false;
}

void QxSoundMgr::OnAwake() {
    // Emptied first so that another wake rebuilds the list instead of doubling it.
    AudioClipsList.clear();
    engine::AudioClips& catalogue = engine::AudioClips::Global();
    for (const std::string& name : catalogue.Names()) {
        AudioClipsList.push_back(catalogue.Get(name));
    }
    m_soundEffSrc = engine::HandleOf(Channel(object(), "SoundEffectSource"));
    m_bgMusicSrc = engine::HandleOf(Channel(object(), "BgMusicSource"));
    // Captures nothing and goes through the static PlaySE, so each click looks up the current
    // instance and no pointer to this manager is left behind.
    engine::ui::ClickListener::DefaultClickSound() = [] {
        PlaySE(UISoundEffectType::E_COMMON_BUTTON_CLICK, false);
    };
}

std::shared_ptr<const engine::AudioClip> QxSoundMgr::GetAudioClip(
    const std::string& audioName) const {
    for (const auto& clip : AudioClipsList) {
        if (clip != nullptr && clip->name == audioName) {
            return clip;
        }
    }
    return nullptr;
}

void QxSoundMgr::_PlaySE(const std::string& name, bool loop) {
    // Asked again for each effect: turning the switch off silences later effects but does not stop
    // one that is already looping.
    if (!IsPlayMusic(s_isPlayMusic) || name.empty()) {
        return;
    }
    PlayOn(m_soundEffSrc.Get(), GetAudioClip(name), loop);
}

void QxSoundMgr::PlayOn(engine::AudioSource* channel, std::shared_ptr<const engine::AudioClip> clip,
                        bool loop) {
    if (clip == nullptr || channel == nullptr) {
        return;
    }
    // A one-shot leaves the channel's clip and loop flag alone, so it can sound over a looping
    // effect; the branch below takes the channel over.
    if (!loop) {
        channel->PlayOneShot(std::move(clip));
        return;
    }
    channel->Stop();
    channel->SetClip(std::move(clip));
    channel->loop = true;
    channel->Play();
}

void QxSoundMgr::PlaySeByAb(const std::string& path, bool loop) {
    if (QxSoundMgr* mgr = Instance()) {
        mgr->_PlaySEByAB(path, loop);
    }
}

void QxSoundMgr::PlaySeByAbName(const std::string& name) {
    PlaySeByAb("Sounds/SoundEffect/" + name);
}

void QxSoundMgr::PlayUiSeByAb(UISoundEffectType type, bool loop) {
    // For E_COMMON_BUTTON_CLICK this gives "Sounds/SoundEffect/UI/click", whose "/UI/" makes
    // _PlaySEByAB choose the interface channel.
    PlaySeByAb("Sounds/SoundEffect/UI/" + GetSoundEffectName(type), loop);
}

// Caches the bundle rather than the clip. A failed load leaves no entry, so the next call for that
// path tries the file again.
std::shared_ptr<const engine::AudioClip> QxSoundMgr::GetAbAudioClip(const std::string& path) {
    auto cached = m_seAbDict.find(path);
    if (cached == m_seAbDict.end()) {
        const std::string file = QxFileUtils::GetFilePath("/AssetBundles/" + path + ".assetbundle");
        auto bundle = file.empty() ? nullptr : engine::AssetBundle::LoadFromFile(file);
        if (bundle == nullptr) {
            return nullptr;
        }
        // emplace yields the new entry's iterator, so the return below serves a cache hit and a
        // fresh load alike.
        cached = m_seAbDict.emplace(path, std::move(bundle)).first;
    }
    return cached->second->MainAudioClip();
}

void QxSoundMgr::_PlaySEByAB(const std::string& path, bool loop) {
    if (path.empty()) {
        return;
    }
    // The leading slash matters: "Sounds/SoundEffect/UI/click" matches, while a path that starts
    // with "UI/" goes to the effect channel.
    const bool ui = path.find("/UI/") != std::string::npos ||
                    path.find("/Dialog/") != std::string::npos;
    // The clip is fetched before PlayOn checks the channel, so the bundle is loaded and cached
    // even when the channel is missing.
    PlayOn(ui ? m_uiAudioSource.Get() : m_soundEffSrc.Get(), GetAbAudioClip(path), loop);
}

void QxSoundMgr::PlaySE(const std::string& abName, const std::string& audioName) {
    QxResourceMgr* resources = QxResourceMgr::GetInstance();
    PlayOn(m_soundEffSrc.Get(),
           resources != nullptr ? resources->GetAbAudioClip(abName, audioName) : nullptr, false);
}

bool QxSoundMgr::_PlayBgMusic(const std::string& name, bool) {
    if (name.empty()) {
        return false;
    }
    // The resource manager's sound bundles first, then the package's clips.
    QxResourceMgr* resources = QxResourceMgr::GetInstance();
    auto clip = resources != nullptr ? resources->GetAbAudioClip(name, "") : nullptr;
    if (clip == nullptr) {
        clip = engine::AudioClips::Global().Get(name);
    }
    if (clip == nullptr) {
        return false;
    }
    // Stored before the routine starts, because FadeInOutBgMsc reads the clip from this member and
    // ends at once when it is null.
    m_currBgMscClip = std::move(clip);
    // The earlier fade is stopped first, so two routines never drive the music volume at once. Its
    // stall watch runs on until the new fade replaces it.
    StopRoutine(m_fadeRoutine);
    m_fadeRoutine = StartRoutine(FadeInOutBgMsc());
    return false;
}

// Runs over many frames: volume down to 0, clip swapped, volume up to the target. With a target of
// 1 each half takes about 0.4 s (1 / 2.5); at 0.1 s a frame the way down passes 0.75, 0.5 and
// 0.25. The channel handle is read again at each use, since its object may go away between frames.
// While scaled time stands still, the fade waits.
engine::Routine QxSoundMgr::FadeInOutBgMsc() {
    auto start_clip = [this] {
        if (engine::AudioSource* music = m_bgMusicSrc.Get()) {
            music->Stop();
            music->SetClip(m_currBgMscClip);
            music->loop = true;
            music->Play();
        }
    };
    if (m_currBgMscClip == nullptr) {
        co_return;
    }
    // Read once per fade, so a volume changed during the fade does not alter this target.
    const float target = s_musicVolume ? s_musicVolume() : 1.0f;
    // The negated test also catches NaN, which would never satisfy the exit test of the loop below
    // and would keep it running.
    if (!(target > 0)) {
        start_clip();
        co_return;
    }
    float volume = target;
    while (true) {
        volume -= kFadeRate * static_cast<float>(scene().clock().delta_time);
        if (volume <= 0) {
            break;
        }
        if (engine::AudioSource* music = m_bgMusicSrc.Get()) {
            music->SetVolume(volume);
        }
        co_await engine::NextFrame();
    }
    // The loop ends before writing its last step, so the channel still holds a level above 0;
    // silence it before the clip changes.
    if (engine::AudioSource* music = m_bgMusicSrc.Get()) {
        music->SetVolume(0);
    }
    start_clip();  // Stop() also rewinds to the start
    // A watch left from an earlier switch would count from the wrong start, so it is replaced once
    // the new clip plays.
    StopRoutine(m_stallRoutine);
    m_stallRoutine = StartRoutine(CheckSoundStop());
    volume = 0;
    while (true) {
        volume += kFadeRate * static_cast<float>(scene().clock().delta_time);
        if (volume >= target) {
            break;
        }
        if (engine::AudioSource* music = m_bgMusicSrc.Get()) {
            music->SetVolume(volume);
        }
        co_await engine::NextFrame();
    }
    // Sets the exact target, since the last step of the loop may overshoot it and is not written.
    if (engine::AudioSource* music = m_bgMusicSrc.Get()) {
        music->SetVolume(target);
    }
}

// Watches the newly started clip and restarts it at most once. The counter adds up the time since
// the start, so playback resumes near where it would have been: with 0.1 s frames, a stop seen on
// the third check resumes at 0.3 s.
engine::Routine QxSoundMgr::CheckSoundStop() {
    co_await engine::NextFrame();
    double counter = 0;
    while (counter <= kStallWatch) {
        counter += scene().clock().delta_time;
        engine::AudioSource* music = m_bgMusicSrc.Get();
        if (music != nullptr && !music->IsPlaying()) {
            music->SetTime(counter);
            music->loop = true;
            music->Play();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// Leaves the channel as the fade had it: stopped on the way down, the old clip keeps playing at
// the volume reached.
void QxSoundMgr::StopFadeInOut() {
    StopRoutine(m_fadeRoutine);
    StopRoutine(m_stallRoutine);
    m_fadeRoutine = m_stallRoutine = 0;
}

void QxSoundMgr::_StopSoundEffect() {
    if (engine::AudioSource* channel = m_soundEffSrc.Get()) {
        channel->Stop();
    }
}

// Affects the effect channel only; the music and interface channels keep their pitch.
void QxSoundMgr::SetAudioPitch(float val) {
    if (engine::AudioSource* channel = m_soundEffSrc.Get()) {
        channel->SetPitch(val);
    }
}

}  // namespace core
