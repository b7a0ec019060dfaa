#pragma once

// Before httplib.h: the resolver header it pulls in defines a macro named like a record field.
#include "protocol_catalogue/schema/version_registration.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/framework/qx_debugger.h"
#include "engine/app_paths.h"
#include "engine/storage/shared_storage.h"
#include "tests/support/loopback_server.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/make_zip.h"
#include "tests/support/unique_temp_dir.h"

namespace net_test {

namespace fs = std::filesystem;

// The source tree's assets folder (templates, texts).
inline fs::path ShippedAssets() {
    const char* root = std::getenv("QX_SOURCE_DIR");
    return fs::path(root != nullptr ? root : ".") / "assets";
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that differ from offset to offset, so a misplaced block shows.
inline std::string Pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// The bytes of a zip archive holding `entries`, built in `scratch`.
inline std::string ZipBytes(const fs::path& scratch,
                            const std::vector<test_support::ZipEntry>& entries,
                            bool stored = false) {
    test_support::MakeZip(scratch, entries, stored);
    std::string bytes = ReadFile(scratch);
    fs::remove(scratch);
    return bytes;
}

// Waits (real time, at most `limit`) until `done` holds, running `step` between looks.
inline bool WaitFor(const std::function<bool()>& done, const std::function<void()>& step = {},
                    std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (step) {
            step();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Records the lines of the program's diagnostics facade while it lives, then puts the earlier
// sink back. The lines may come from any thread.
class DebugLines {
  public:
    DebugLines() {
        previous_ = core::QxDebugger::SetSink([this](const core::QxDebugger::Line& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line.text);
        });
    }
    ~DebugLines() { core::QxDebugger::SetSink(previous_); }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Lines that contain `text`.
    size_t Count(const std::string& text) const {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (const std::string& line : lines_) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

  private:
    core::QxDebugger::Sink previous_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A fresh data folder and package folder per test; the package's settings give short network
// limits and name the application package archive. Restored afterwards.
class NetFolders : public testing::Test {
  protected:
    void SetUp() override {
        root_ = test_support::UniqueTempDir("qx_net_test_");
        fs::remove_all(root_);
        data = root_ / "data";
        package = root_ / "package";
        scratch = root_ / "scratch";
        fs::create_directories(data);
        fs::create_directories(scratch);
        fs::create_directories(package / "StreamingAssets");
        WriteSettings("2");
        const char* previous = std::getenv("QX_ASSETS_DIR");
        had_assets_ = previous != nullptr;
        previous_assets_ = had_assets_ ? previous : "";
        setenv("QX_ASSETS_DIR", package.c_str(), 1);
        engine::app_paths::SetDataPath(data);
    }

    void TearDown() override {
        engine::CloseSharedStorage();
        engine::app_paths::SetDataPath({});
        if (had_assets_) {
            setenv("QX_ASSETS_DIR", previous_assets_.c_str(), 1);
        } else {
            unsetenv("QX_ASSETS_DIR");
        }
        fs::remove_all(root_);
    }

    // Settings with a low-speed limit of `low_speed_seconds` seconds below 1 kB/s; the test
    // servers' plain HTTP loopback addresses are allowed.
    void WriteSettings(const std::string& low_speed_seconds) {
        WriteFile(package / "settings.json",
                  R"({"AppPackageArchive": "App.zip", "ServerAddressesLoopbackHttp": "true",)"
                  R"( "DownloadConnectTimeoutMs": "5000",)"
                  R"( "DownloadLowSpeedLimit": "1000", "DownloadLowSpeedTimeS": ")" +
                      low_speed_seconds + R"("})");
    }

    // Every file below the temporary root that lies outside the data folder and the fixture's
    // own folders.
    std::vector<fs::path> StrayFiles() const {
        std::vector<fs::path> stray;
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            const std::string rel = fs::relative(entry.path(), root_).string();
            if (rel.starts_with("data") || rel.starts_with("package") ||
                rel.starts_with("scratch")) {
                continue;
            }
            stray.push_back(entry.path());
        }
        return stray;
    }

    fs::path data;
    fs::path package;
    fs::path scratch;

  private:
    fs::path root_;
    bool had_assets_ = false;
    std::string previous_assets_;
};

// A pack server on 127.0.0.1 (the test server library, which answers range requests). Each
// request's Range header is recorded. `cut_at` bytes above 0 makes the next plain (unranged)
// request of a pack end after that many body bytes, the connection closed.
class PackServer {
  public:
    PackServer() {
        running_.server.Get(
            R"(/packs/([^/?]+))",
            [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
        running_.Start();
    }

    void Put(const std::string& name, std::string bytes) {
        std::lock_guard lock(mutex_);
        packs_[name] = std::move(bytes);
    }
    std::string Url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(running_.port) + "/packs/" + name;
    }
    // The Range header of every request so far ("" for none), in arrival order.
    std::vector<std::string> Ranges() const {
        std::lock_guard lock(mutex_);
        return ranges_;
    }
    void CutNextAt(size_t bytes) { cut_at_ = bytes; }

  private:
    void Serve(const httplib::Request& req, httplib::Response& res) {
        std::string body;
        {
            std::lock_guard lock(mutex_);
            ranges_.push_back(req.get_header_value("Range"));
            auto found = packs_.find(req.matches[1]);
            if (found == packs_.end()) {
                res.status = 404;
                return;
            }
            body = found->second;
        }
        const size_t cut = cut_at_.exchange(0);
        if (cut == 0 || req.has_header("Range")) {
            res.set_content(body, "application/zip");
            return;
        }
        auto shared = std::make_shared<std::string>(std::move(body));
        res.set_content_provider(shared->size(), "application/zip",
                                 [shared, cut](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset >= cut) {
                                         return false;  // the connection is cut here
                                     }
                                     sink.write(shared->data() + offset, cut - offset);
                                     return true;
                                 });
    }

    mutable std::mutex mutex_;
    std::map<std::string, std::string> packs_;
    std::vector<std::string> ranges_;
    std::atomic<size_t> cut_at_{0};
    // Last, so the server stops before what its handler uses is gone.
    test_support::ServerRunning<httplib::Server> running_;
};

// A misbehaving HTTP peer on 127.0.0.1, written by hand so that it can break the rules the
// test server keeps. It serves one body at every path and records each request's head.
class FaultPeer {
  public:
    enum class Mode {
        kIgnoreRange,  // always the whole body with 200
        kAnswer416,    // a ranged request gets "416" with "Content-Range: bytes */<size>"
        kStall,        // the headers and `stall_after` bytes, then silence until closed
    };

    FaultPeer(Mode mode, std::string body, size_t stall_after = 0)
        : mode_(mode), body_(std::move(body)), stall_after_(stall_after) {
        fd_ = test_support::BindLoopbackSocket(&port_);
        listen(fd_, 8);
        thread_ = std::thread([this] { Run(); });
    }
    ~FaultPeer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }

    std::string Url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/packs/" + name;
    }
    std::vector<std::string> Heads() const {
        std::lock_guard lock(mutex_);
        return heads_;
    }
    // True once a stalling reply has sent its first bytes.
    bool Stalling() const { return stalling_; }

  private:
    bool Readable(int fd) const {
        pollfd p{fd, POLLIN, 0};
        while (!stop_) {
            if (poll(&p, 1, 20) > 0) {
                return true;
            }
        }
        return false;
    }

    void Run() {
        while (Readable(fd_)) {
            int conn = accept(fd_, nullptr, nullptr);
            if (conn >= 0) {
                Answer(conn);
                close(conn);
            }
        }
    }

    void Send(int conn, const std::string& bytes) const {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = send(conn, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += static_cast<size_t>(n);
        }
    }

    void Answer(int conn) {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && Readable(conn)) {
            ssize_t n = read(conn, buffer, sizeof(buffer));
            if (n <= 0) {
                return;
            }
            head.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard lock(mutex_);
            heads_.push_back(head);
        }
        const std::string length = std::to_string(body_.size());
        const bool ranged = head.find("\r\nRange: ") != std::string::npos;
        if (mode_ == Mode::kAnswer416 && ranged) {
            Send(conn, "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + length +
                           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\nConnection: close\r\n\r\n";
        if (mode_ != Mode::kStall) {
            Send(conn, reply + body_);
            return;
        }
        Send(conn, reply + body_.substr(0, stall_after_));
        stalling_ = true;
        while (Readable(conn) && read(conn, buffer, sizeof(buffer)) > 0) {
        }
    }

    Mode mode_;
    std::string body_;
    size_t stall_after_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> stalling_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
    std::thread thread_;
};

// A version reply listing `urls` with versions "1", "2", ... (the last one `last_version`
// when given).
inline std::shared_ptr<protocol::VersionWSC> Reply(const std::vector<std::string>& urls,
                                                   const std::string& last_version = "") {
    auto reply = std::make_shared<protocol::VersionWSC>();
    for (size_t i = 0; i < urls.size(); ++i) {
        auto item = std::make_unique<protocol::VersionItem>();
        item->set_url(urls[i]);
        item->set_version(i + 1 == urls.size() && !last_version.empty() ? last_version
                                                                        : std::to_string(i + 1));
        reply->res().push_back(std::move(item));
    }
    return reply;
}

}  // namespace net_test
