#include "app/driver/headless_game.h"

#include "app/login_start.h"

namespace app {

std::unique_ptr<HeadlessGame> HeadlessGame::Boot(const Options& options, std::string* error) {
    std::unique_ptr<HeadlessGame> game(new HeadlessGame());
    if (options.trace != nullptr) {
        game->writer_ = std::make_unique<TraceWriter>(*options.trace);
    }
    game->recorder_ = std::make_unique<RunRecorder>(game->writer_.get());
    if (game->writer_ != nullptr) {
        game->sound_trace_ = std::make_unique<SoundTrace>(*game->recorder_);
    }
    game->session_ = GameSession::Start(options.data_dir, error);
    if (game->session_ == nullptr) {
        return nullptr;
    }
    if (options.login) {
        LoginStarter::Place(game->session_->scene());
    }
    game->driver_ = std::make_unique<ScriptDriver>(game->session_->scene(), *game->recorder_,
                                                   options.max_frames);
    game->recorder_->Frame();  // windows opened while the first scene was built
    return game;
}

HeadlessGame::~HeadlessGame() {
    driver_.reset();
    sound_trace_.reset();  // the sounds the teardown stops are no part of the run
    session_.reset();      // the scene's teardown may still broadcast: the recorder still listens
}

}  // namespace app
