#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace core {

// Makes one process-wide manager; QxAppManager runs these in order when it wakes.
using QxStartupStep = std::function<void()>;

// The step that makes the component-shape manager T (a MonoSingleton) kept across scene loads.
template <class T>
QxStartupStep StartupStepOf() {
    return [] { T::GetInstance(nullptr); };
}

// The start-up object of the first scene: when it wakes it keeps its own object across scene
// loads and runs the start-up steps in the order given, each making one manager that wakes
// during its step. Also holds the class-wide values of the run. Main thread only.
class QxAppManager : public engine::Component {
  public:
    // The client version that the login road sends and compares.
    static constexpr std::string_view CST_GAME_VERSION = "1.0.0";

    // Height fraction of the camera viewport for the screen-aspect class.
    static inline float m_staScrHeightScale = 1.0f;
    // The current resource version (the last downloaded pack); kept by the version check.
    static inline int32_t m_staResVersion = 0;
    // Review mode; nothing turns it on.
    static inline bool m_staIsForApCheck = false;
    // Set to make the next login window log in again by itself; it clears it.
    static inline bool m_needAutoRelogin = false;

    // `startup` is run in order when the component wakes; `data_path` is the data folder.
    QxAppManager(std::vector<QxStartupStep> startup, std::string data_path);

  private:
    void Awake() override;
    void Start() override;

    std::vector<QxStartupStep> startup_;
    std::string data_path_;
};

}  // namespace core
