#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene.h"

namespace app {

// The program as qxgame boots it: the data folder (made when missing) with the save store in
// it, the configuration and the save loaded, and the first scene built with its managers. The
// caller drives the scene (virtual or real clock). One session at a time per process: starting
// one reopens the store and the saved progress from its own data folder. Main thread only.
class GameSession {
  public:
    // Boots in `data_dir`. Returns the session, or nullptr with `error` saying what stopped
    // start-up (no data folder, a configuration file that does not decode, a store that does
    // not open); nothing of the game is then built.
    static std::unique_ptr<GameSession> Start(const std::filesystem::path& data_dir,
                                              std::string* error);
    // Destroys the scene (every object's OnDestroy runs) and closes the save store.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Scene& scene() { return *scene_; }
    const std::filesystem::path& data_dir() const { return data_dir_; }

  private:
    explicit GameSession(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

    std::filesystem::path data_dir_;
    std::unique_ptr<engine::Scene> scene_;
};

}  // namespace app
