#pragma once

#include <vector>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine {
class SceneObject;
namespace ui {
class ProgressBar;
}
}  // namespace engine

namespace screens {

// The first screen (window 10014): a bar that fills in a fixed 4 s with a slow start, then
// closes itself, opens the main window, asks for the banner and marks loading as finished, so
// the level manager opens the main window itself after each later rebuild. On a Chinese system
// only the background pictures whose names end with "CN" show.
//
// Widgets found when it wakes: LoadBar (a ProgressBar, filled by its child "Foreground" unless
// it names its own fill) and the pictures directly under "BgList". Main thread only.
class LoadingWindow : public core::QxBaseWindow {
  public:
    static constexpr float kLoadTime = 4.0f;

    engine::Handle<engine::ui::ProgressBar> LoadBar;
    std::vector<engine::Handle<engine::SceneObject>> BgList;

    void Open(const core::QxWindowArgs& args) override;
    void OnTimeOut();

  private:
    void Awake() override;
    void SetBar(float value);
};

}  // namespace screens
