#include "app/game_session.h"

#include <system_error>

#include "app/first_scene.h"
#include "core/debug/async_loading_scene.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_user_data_mgr.h"
#include "engine/app_paths.h"
#include "engine/storage/shared_storage.h"

namespace app {
namespace {

// Forgets the store, the saved records and the loading state of an earlier session, so this one
// reads its own and starts as the program does.
void ForgetSavedState() {
    // A new start shows the loading bar again before the level manager opens the main window.
    data::QxGameConst::IsLoadFinish = false;
    data::QxLocalDataMgr::Release();
    data::QxUserDataMgr::Release();
    engine::CloseSharedStorage();
}

}  // namespace

std::unique_ptr<GameSession> GameSession::Start(const std::filesystem::path& data_dir,
                                                std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<GameSession> {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return nullptr;
    };
    if (data_dir.empty()) {
        return fail("no data folder: set HOME or pass --data-dir");
    }
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec || !std::filesystem::is_directory(data_dir)) {
        return fail("cannot use data folder '" + data_dir.string() +
                    "': " + (ec ? ec.message() : "not a folder"));
    }
    ForgetSavedState();
    engine::app_paths::SetDataPath(data_dir);
    if (std::string why; !LoadStartupData(&why)) {
        return fail("cannot start: " + why);
    }
    std::unique_ptr<GameSession> session(new GameSession(data_dir));
    session->scene_ = std::make_unique<engine::Scene>();
    AppContext context{data_dir};
    session->scene_->LoadScene(kFirstSceneName,
                               [&](engine::Scene& s) { BuildFirstScene(s, context); });
    return session;
}

GameSession::~GameSession() {
    core::AsyncLoadingScene::m_staSceneLoader = nullptr;  // it loads into this scene
    scene_.reset();
    ForgetSavedState();
}

}  // namespace app
