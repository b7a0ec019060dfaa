#pragma once

#include <cstdint>

#include "engine/component.h"

namespace engine {
class Scene;
}

namespace app {

// `qxgame --login`: the login road opens over the game's start, once the loading bar has
// ended and the main window is shown, so that no window of start-up covers it. Placed in the
// scene, the starter waits for the main window, opens the login window and then removes
// itself. Main thread only.
class LoginStarter : public engine::Component {
  public:
    // Places a starter in `scene`; the login window opens later.
    static void Place(engine::Scene& scene);

  private:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnWindowShown(int32_t wndID);

    bool m_mainShown = false;
};

}  // namespace app
