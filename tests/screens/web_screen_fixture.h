#pragma once

// Before httplib.h: the resolver header it pulls in defines a macro (_res) named like a member of
// the version records.
#include "protocol_catalogue/schema/version_registration.h"

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "tests/support/loopback_server.h"

namespace screens_test {

// One request as the web API server saw it.
struct SeenRequest {
    std::string path;  // "exchange", "bindInvCode", "getAccount"
    std::string uid;
    std::multimap<std::string, std::string> query;
};

// The screens against a web API server on 127.0.0.1: every request under "/v1/" is recorded
// and answered with `status` and `body` (by path, else the default); with Hold(), answers wait
// until Release(), so a test can act while a request is open. The player has a user id unless
// the test clears it.
class WebScreenTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        server.server.Post("/v1/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            seen_.push_back({req.matches[1], req.get_header_value("uid"), req.params});
            changed_.notify_all();
            changed_.wait(lock, [this] { return !holding_; });
            auto reply = replies_.find(std::string(req.matches[1]));
            const Reply& r = reply != replies_.end() ? reply->second : default_;
            res.status = r.status;
            res.set_content(r.body, "application/json");
        });
        server.Start();
        platform::HttpMgr::LoadSettings();
        saved_base_ = platform::HttpMgr::m_tinyGameUrl;
        platform::HttpMgr::m_tinyGameUrl =
            "http://127.0.0.1:" + std::to_string(server.port) + "/v1/";
        platform::HttpMgr::m_totalTimeoutMs = 4000;
        AddSetting("MiniValue", "0.01");
    }
    void TearDown() override {
        Release();
        platform::HttpMgr::m_tinyGameUrl = saved_base_;
        platform::HttpMgr::m_totalTimeoutMs = 30000;
        ScreenTest::TearDown();
    }

    // Makes the save, with the player's user id.
    data::QxLocalDataMgr& StartSignedIn() {
        data::QxLocalDataMgr& save = Start();
        EXPECT_TRUE(save.SetUid("player-7"));
        return save;
    }
    void Answer(const std::string& path, int status, std::string body) {
        std::lock_guard lock(mutex_);
        replies_[path] = {status, std::move(body)};
    }
    void Hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    std::vector<SeenRequest> Seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    size_t SeenCount(const std::string& path) {
        size_t n = 0;
        for (const SeenRequest& r : Seen()) {
            n += r.path == path ? 1 : 0;
        }
        return n;
    }
    // Plays frames until the server has seen `count` requests in all (or five seconds pass).
    bool RunUntilSeen(size_t count) {
        return RunUntil([&] { return Seen().size() >= count; });
    }

    test_support::ServerRunning<httplib::Server> server;

  private:
    struct Reply {
        int status = 200;
        std::string body = R"({"code":0,"data":{}})";
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    std::vector<SeenRequest> seen_;
    std::map<std::string, Reply> replies_;
    Reply default_;
    std::string saved_base_;
};

}  // namespace screens_test
