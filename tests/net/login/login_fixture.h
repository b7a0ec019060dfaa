#pragma once

// The login road's windows under the window manager, with the shipped layouts and English
// texts, a data folder per test, and a login server stand-in on 127.0.0.1 that reads requests
// and writes replies with libprotobuf (catalogue_peer.h) in the server's own frames
// (frame_peer.h).

#include "tests/net/net_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "core/dialogs/qx_dialog_components.h"
#include "core/dialogs/qx_popup_window.h"
#include "core/events/messenger.h"
#include "core/files/qx_settings.h"
#include "core/framework/core_components.h"
#include "core/framework/qx_app_manager.h"
#include "core/framework/qx_debugger.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "core/windows/qx_window_pointer.h"
#include "data/qx_user_data_mgr.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/storage/storage_db.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/virtual_clock_driver.h"
#include "net/framing/http_framing.h"
#include "net/framing/qx_protocol.h"
#include "net/login/qx_login_window.h"
#include "net/net_components.h"
#include "platform/bridge/qx_platform_func_wrap_mgr.h"
#include "platform/config/qx_platform_data_mgr.h"
#include "platform/http/http_mgr.h"
#include "tests/core/window_test_helpers.h"
#include "tests/net/framing/catalogue_peer.h"
#include "tests/net/framing/command_exchange.h"
#include "tests/support/loopback_server.h"

namespace login_test {

using core::QxWindowID;
using frame_peer::Bytes;
using net_test::fs::path;

constexpr QxWindowID kLogin = QxWindowID::E_WINDOW_ID_LOGIN;
constexpr QxWindowID kQuery = QxWindowID::E_WINDOW_ID_QUERY;
constexpr QxWindowID kToast = QxWindowID::E_WINDOWS_ID_POPUP;

inline Bytes Encode(std::string_view type, const std::string& text) {
    return catalogue_peer::Catalogue::Get().Encode(type, text);
}
inline std::string Decoded(std::string_view type, const Bytes& bytes) {
    return catalogue_peer::Catalogue::Get().Text(type, bytes);
}

// A frame as the HTTP client hands it on: id, code and body, already deciphered.
inline net::RspMsgCntx FrameOf(net::ProtocolId id, std::uint8_t code, const Bytes& body) {
    net::RspMsgCntx frame;
    frame.msgId = id;
    frame.code = code;
    frame.cmdLen = static_cast<std::int32_t>(body.size());
    if (!body.empty()) {
        frame.cmd = body;
    }
    return frame;
}

// A login server stand-in on 127.0.0.1 (plain HTTP, which the client allows to loopback).
class ServerPeer {
  public:
    ServerPeer() {
        exchange.Route(running_.server);
        running_.Start();
    }
    std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(running_.port) + frame_peer::kCommandPath;
    }
    std::string Domain() const { return "http://127.0.0.1:" + std::to_string(running_.port); }

    frame_peer::Exchange exchange;

  private:
    test_support::ServerRunning<httplib::Server> running_;
};

// The text of a platform file that sets every required key, names `domain` and sets the
// privacy switch.
inline std::string PlatformFile(const std::string& domain, bool showPrivacy) {
    return "name = Velmor\nid = 1501\n3rdUserSystem = false\nshowCustomServer = true\n"
           "setAccessToken = false\nsubmitDataWhenLogout = false\ndomain = " +
           domain + "\nshowPrivacy = " + (showPrivacy ? "true" : "false") + "\n";
}

// Every engine, core and login-road component registered (clones go through the global
// registry), the shipped layouts and texts, the window manager, the HTTP client with the
// framing, a fresh run state and a capture of every log line.
class LoginFixture : public net_test::NetFolders {
  protected:
    void SetUp() override {
        NetFolders::SetUp();
        engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
        core::RegisterCoreComponents(registry);
        net::RegisterNetComponents(registry);
        engine::RegisterEngineComponents(registry);
        auto table = engine::ui::ParseKeyValueTable(
            net_test::ReadFile(net_test::ShippedAssets() / "Resources/Localization/English.txt"));
        engine::ui::Localization::Set("English", table.entries);
        engine::ui::Localization::SetLanguage("English");
        mgr = core::QxUIWindowMgr::CreateUIRoot(scene);
        mgr->SetResources(&resources);

        ResetRun();
        platform::QxPlatformDataMgr::SharedInstance().ParseConfig(
            PlatformFile(server.Domain(), false));
        net::QxProtocol::ForgetEncryptKey();
        platform::HttpMgr::LoadSettings();
        platform::HttpMgr::SetSessionId(core::QxSettings::Get("PlaceholderSessionId"));
        net::HttpFraming::Install();
        previous_sink_ = core::QxDebugger::SetSink([this](const core::QxDebugger::Line& line) {
            std::lock_guard lock(lines_mutex_);
            debug_lines_.push_back(line.text);
        });
    }
    void TearDown() override {
        core::QxDebugger::SetSink(previous_sink_);
        platform::HttpMgr::SetProtocolFraming(nullptr);
        platform::HttpMgr::TrustAuthoritiesForTests("");
        net::QxProtocol::ForgetEncryptKey();
        engine::ui::Localization::Reset();
        core::Messenger::Cleanup();
        ResetRun();
        NetFolders::TearDown();
    }

    // The state of a fresh run: no login yet, nothing stored by earlier tests.
    static void ResetRun() {
        net::QxLoginWindow::m_staIsFirstLogin = true;
        net::QxLoginWindow::m_staServerList.clear();
        net::QxLoginWindow::m_staSectionList.clear();
        net::QxLoginWindow::m_staCurrSelectedSrvInfo = nullptr;
        net::QxLoginWindow::m_staVersionWSCInfo = nullptr;
        core::QxAppManager::m_staIsForApCheck = false;
        core::QxAppManager::m_needAutoRelogin = false;
        core::QxAppManager::m_staResVersion = 0;
        platform::QxPlatformFuncWrapMgr::m_haveLogined = false;
        platform::QxPlatformFuncWrapMgr::m_staAccessToken.reset();
        data::QxUserDataMgr::GetInstance().SetUserAccount("");
        data::QxUserDataMgr::GetInstance().SetUserPassword("");
        engine::application::ClearQuit();
    }

    // The packed data file in place, so the window starts at its account step.
    void PackedDataReady() { net_test::WriteFile(data / "Xml/RC2/items.pb", "items"); }

    net::QxLoginWindow* OpenLogin() {
        return static_cast<net::QxLoginWindow*>(core::QxUIWindowMgr::CreateWindow(kLogin));
    }
    // Taps a widget of the login window and plays the frame that delivers it.
    bool Tap(const char* widget) { return window_test::Tap(driver, kLogin, widget); }
    // Sets an input of the login window as typing would.
    void Type(const char* input, const std::string& text) {
        engine::SceneObject* o = core::QxFindWindowWidget(kLogin, input);
        auto* field = o != nullptr ? o->GetComponent<engine::ui::InputField>() : nullptr;
        ASSERT_NE(field, nullptr) << input;
        field->SetValue(text);
    }
    bool Shown(const char* widget) {
        engine::SceneObject* o = core::QxFindWindowWidget(kLogin, widget);
        return o != nullptr && o->active_in_hierarchy();
    }
    std::string Text(const char* widget) { return window_test::Text(kLogin, widget); }
    // The toast's text while it shows; "" otherwise.
    std::string Toast() {
        if (!window_test::Shown(*mgr, kToast)) {
            return "";
        }
        return window_test::Text(kToast, "PanelRoot/Content");
    }
    bool QueryShown() { return window_test::Shown(*mgr, kQuery); }

    // Plays frames until `done` holds (the network runs in real time; at most 40 s).
    bool PlayUntil(const std::function<bool()>& done) {
        return net_test::WaitFor(
            done, [this] { driver.Step(); }, std::chrono::seconds(40));
    }
    // Plays frames until every request has been answered and handed over.
    void Settle() {
        PlayUntil([] {
            platform::HttpMgr* http = platform::HttpMgr::GetInstance();
            return http == nullptr || http->InFlight() == 0;
        });
        driver.Run(2);
    }
    // Hands one frame to the window as the HTTP client would.
    static void Deliver(const net::RspMsgCntx& frame) {
        core::Messenger::Broadcast<core::QxMacro::CST_NETWORK_CMD>(frame);
    }

    std::vector<std::string> DebugLines() {
        std::lock_guard lock(lines_mutex_);
        return debug_lines_;
    }
    // Every line of both logs, for the checks that a secret never reached one.
    std::vector<std::string> AllLogLines() {
        std::vector<std::string> lines = DebugLines();
        for (const engine::log::Entry& entry : log.Entries()) {
            lines.push_back(entry.text);
        }
        return lines;
    }
    int32_t StoredInt(const char* key) {
        engine::StorageDb* store = engine::SharedStorage();
        return store != nullptr ? store->GetInt(key).value_or(0) : 0;
    }

    engine::log::Capture log;
    engine::Resources resources{net_test::ShippedAssets() / "Resources",
                                engine::ComponentRegistry::Global()};
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    core::QxUIWindowMgr* mgr = nullptr;
    ServerPeer server;

  private:
    core::QxDebugger::Sink previous_sink_;
    std::mutex lines_mutex_;
    std::vector<std::string> debug_lines_;
};

}  // namespace login_test
