#pragma once

#include <chrono>
#include <thread>
#include <utility>

namespace test_support {

// Runs a cpp-httplib server (httplib::Server or httplib::SSLServer) on 127.0.0.1, on a port the
// kernel picks, in its own thread from Start() until the object is gone. Add the routes to
// `server` before Start().
template <class Server>
class ServerRunning {
  public:
    template <class... Args>
    explicit ServerRunning(Args&&... args) : server(std::forward<Args>(args)...) {}
    ServerRunning(const ServerRunning&) = delete;
    ServerRunning& operator=(const ServerRunning&) = delete;

    void Start() {
        // One request per connection, so stopping never waits for an idle keep-alive.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~ServerRunning() {
        server.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    Server server;
    int port = 0;

  private:
    std::thread thread_;
};

}  // namespace test_support
