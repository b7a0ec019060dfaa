// The login road of the real program on loopback: the whole road (unpacking, account login,
// consent, server choice, update with a resumed retry, game-server login, until the long
// connection is open) as the driver script plays it, in wall time and frames; and the frame cost
// of the server panel showing a list of ten or a thousand servers in one zone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/driver/headless_game.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "net/login/qx_login_window.h"
#include "net/login/qx_server_select_panel.h"
#include "protocol_catalogue/schema/login_road.h"
#include "protocol_catalogue/schema/version_registration.h"
#include "tests/app/login_road_servers.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDir(const char* name) {
    return fs::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
}

// Removes the benchmark's data folder on every way out.
struct FolderGone {
    fs::path dir;
    ~FolderGone() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

void BM_WholeLoginRoad(benchmark::State& state) {
    const FolderGone gone{BenchDir("qx_login_road_bench_")};
    const fs::path& dir = gone.dir;
    fs::remove_all(dir);
    fs::create_directories(dir / "scratch");
    login_road::RoadServers servers(dir / "scratch");
    const std::string script = login_road::RoadScript();
    if (script.empty()) {
        state.SkipWithError("QX_SOURCE_DIR is not set");
        return;
    }
    double frames = 0;
    int run = 0;
    for (auto _ : state) {
        const fs::path data = dir / ("data" + std::to_string(run++));
        servers.Prepare(data);
        std::string error;
        std::unique_ptr<app::HeadlessGame> game =
            app::HeadlessGame::Boot({data, nullptr, std::nullopt, true}, &error);
        if (game == nullptr) {
            state.SkipWithError(error.c_str());
            break;
        }
        const app::ScriptOutcome outcome = game->Play(script);
        if (!outcome.ok() || !servers.battle->WaitConnected()) {
            state.SkipWithError(outcome.ok() ? "the long connection did not open"
                                             : outcome.Describe().c_str());
            break;
        }
        frames += static_cast<double>(outcome.frames);
        state.PauseTiming();
        game.reset();
        fs::remove_all(data);
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeLoginRoad)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ServerPanelFrame(benchmark::State& state) {
    const FolderGone dir{BenchDir("qx_server_panel_bench_")};
    fs::remove_all(dir.dir);
    std::string error;
    std::unique_ptr<app::HeadlessGame> game =
        app::HeadlessGame::Boot({dir.dir, nullptr, std::nullopt, true}, &error);
    if (game == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The login window opens once the loading bar has ended.
    const app::ScriptOutcome opened = game->Play("until-window 225 10\n");
    if (!opened.ok()) {
        state.SkipWithError(opened.Describe().c_str());
        return;
    }
    auto* window =
        dynamic_cast<net::QxLoginWindow*>(core::QxUIWindowMgr::SharedInstance()->GetWindow(
            static_cast<int>(core::QxWindowID::E_WINDOW_ID_LOGIN)));
    net::QxServerSelectPanel* panel =
        window != nullptr ? window->m_serverSelectPanel.Get() : nullptr;
    if (panel == nullptr) {
        state.SkipWithError("no server panel");
        return;
    }
    net::QxServerSelectPanel::ServerList list;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto server = std::make_shared<protocol::ServerItem>();
        server->set_srvId(static_cast<int32_t>(i + 1));
        server->set_srvName("Server " + std::to_string(i + 1));
        server->set_srvUrl("https://s" + std::to_string(i + 1) + ".example/home/Code");
        server->set_section(1);
        server->set_state(static_cast<int32_t>(i % 4 + 1));
        list.push_back(server);
    }
    auto zone = std::make_shared<protocol::ServerSection>();
    zone->set_sectionId(1);
    zone->set_name("North");
    panel->ShowPanel(list, {zone}, list.front(),
                     {&panel->object(), [](net::QxServerSelectPanel::ServerPtr) {}});
    game->RunFrames(2);  // the zone's list is built when its toggle starts
    const int64_t before = game->scene().clock().frame_count;
    for (auto _ : state) {
        game->RunFrames(1);
    }
    if (game->scene().clock().frame_count - before != static_cast<int64_t>(state.iterations()) ||
        !panel->object().active_in_hierarchy()) {
        state.SkipWithError("the frames did not run with the panel shown");
    }
}
BENCHMARK(BM_ServerPanelFrame)
    ->ArgName("servers")
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
