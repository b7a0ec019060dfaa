#include "core/framework/qx_app_manager.h"

#include <utility>

#include "core/framework/qx_debugger.h"
#include "engine/scene.h"

namespace core {

QxAppManager::QxAppManager(std::vector<QxStartupStep> startup, std::string data_path)
    : startup_(std::move(startup)), data_path_(std::move(data_path)) {}

void QxAppManager::Awake() {
    scene().DontDestroyOnLoad(&object());
    for (const QxStartupStep& step : startup_) {
        if (step) {
            step();
        }
    }
}

void QxAppManager::Start() {
    // The data folder is also the persistent one on this platform.
    QxDebugger::Log("AppMananger, start, dataPath=" + data_path_);
    QxDebugger::Log("AppMananger, start, persistentDataPath=" + data_path_);
}

}  // namespace core
