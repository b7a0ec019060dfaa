#pragma once

namespace engine::ui {
class UiCamera;
}

namespace core {

// Camera helpers of an earlier game. Main thread only.
class QxCameraUtils {
  public:
    QxCameraUtils() = delete;

    // Does nothing: the viewport is fitted by QxAppManager::SetCameraViewportRect.
    static void SetCameraViewportRect(engine::ui::UiCamera* /*camera*/) {}
};

}  // namespace core
