#pragma once

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine {
class SceneObject;
namespace ui {
class Sprite;
}
}  // namespace engine

namespace screens {

// The settings window (10007, high layer): the music and vibration switches, each stored by
// the progress store at every click, and a close button; the panel BodyGo pops in from 0.3 of
// its size and shrinks back before the window hides. The icons are set from the store when it
// wakes and then follow the clicks. Widgets found by name when it wakes: MusicBtn, ShakeBtn,
// CloseBtn, MusicIcon and ShakeIcon (Sprites), BodyGo. Main thread only.
class QxSettingWindow : public core::QxBaseWindow {
  public:
    static constexpr const char* kMusicOn = "common_50";
    static constexpr const char* kMusicOff = "common_51";
    static constexpr const char* kShakeOn = "common_52";
    static constexpr const char* kShakeOff = "common_53";

    engine::Handle<engine::SceneObject> MusicBtn, ShakeBtn, CloseBtn, BodyGo;
    engine::Handle<engine::ui::Sprite> MusicIcon, ShakeIcon;

    void SetMusic(bool music);
    void SetShake(bool shake);
    void Open(const core::QxWindowArgs& args) override;

  private:
    void Awake() override;
    void OnClickMusic(engine::SceneObject* go);
    void OnClickShake(engine::SceneObject* go);
    void OnClickClose(engine::SceneObject* go);
};

}  // namespace screens
