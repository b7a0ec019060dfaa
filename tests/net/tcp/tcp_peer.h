#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/framing/frame_peer.h"
#include "tests/support/loopback_socket.h"

namespace tcp_test {

using frame_peer::BigEndianAt;
using frame_peer::Bytes;
using frame_peer::PutBigEndian;
using frame_peer::Xor;

// A frame as the server sends it: total (5 + body length), code, id, then the body as given
// (on this connection every id is ciphered, so the caller XORs it).
inline Bytes ServerFrame(std::int32_t id, const Bytes& body, std::uint8_t code = 0) {
    return frame_peer::Join(
        {frame_peer::Header(static_cast<std::int32_t>(body.size() + 5), code, id), body});
}

// A frame as the client sends it, read back from the wire.
struct ClientFrame {
    std::int32_t msgLen = 0;
    std::int32_t msgId = 0;
    Bytes body;  // as on the wire (XORed)
};

// Cuts the client's bytes into frames (8-byte header: 4 + body length, id); a cut-off frame at
// the end is left out.
inline std::vector<ClientFrame> ClientFrames(const Bytes& wire) {
    std::vector<ClientFrame> frames;
    size_t pos = 0;
    while (wire.size() - pos >= 8) {
        const std::int32_t len = BigEndianAt(wire, pos);
        if (len < 4 || wire.size() - pos - 8 < static_cast<size_t>(len - 4)) {
            break;
        }
        ClientFrame f{len, BigEndianAt(wire, pos + 4), {}};
        f.body.assign(wire.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                      wire.begin() + static_cast<std::ptrdiff_t>(pos + 4 + len));
        frames.push_back(std::move(f));
        pos += 4 + static_cast<size_t>(len);
    }
    return frames;
}

// A TCP peer on 127.0.0.1 written with plain sockets: accepts one client, records every byte
// it sends, and can send to it or close it. Waits are limited in real time.
class TcpPeer {
  public:
    // `accept` false: listens with a backlog of 0 and never accepts; one connection made by
    // Fill() then takes the only place, so a further connect stays pending.
    explicit TcpPeer(bool accept = true) : accept_(accept) {
        listen_fd_ = test_support::BindLoopbackSocket(&port_);
        listen(listen_fd_, accept ? 8 : 0);
        if (accept_) {
            thread_ = std::thread([this] { Run(); });
        }
    }
    ~TcpPeer() {
        shutdown(listen_fd_, SHUT_RDWR);
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            if (conn_ >= 0) {
                shutdown(conn_, SHUT_RDWR);
            }
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        if (conn_ >= 0) {
            close(conn_);
        }
        if (filler_ >= 0) {
            close(filler_);
        }
        close(listen_fd_);
    }
    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    int port() const { return port_; }

    // Takes the one place of a peer that does not accept.
    void Fill() {
        filler_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(port_));
        connect(filler_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    }

    // True once at least `count` bytes came in (false after the limit).
    bool WaitForBytes(size_t count, std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return received_.size() >= count; });
    }
    // True once the client's frames hold one with `id` (false after the limit).
    bool WaitForFrame(std::int32_t id, size_t nth = 1,
                      std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return CountOf(id) >= nth; });
    }
    bool WaitConnected(std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return conn_ >= 0; });
    }
    // True once the client closed its side (end of stream or reset).
    bool WaitClientGone(std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return client_gone_; });
    }

    Bytes Received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<ClientFrame> Frames() const { return ClientFrames(Received()); }

    // Sends every byte to the client; false when it cannot.
    bool Send(const Bytes& bytes) {
        int fd;
        {
            std::lock_guard lock(mutex_);
            fd = conn_;
        }
        size_t sent = 0;
        while (fd >= 0 && sent < bytes.size()) {
            const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<size_t>(n);
        }
        return fd >= 0;
    }
    // Ends the connection as a server that closes it: end of stream, or with `reset` a reset
    // (the peer stops reading and closes with unread data dropped).
    void CloseClient(bool reset = false) {
        int fd;
        {
            std::lock_guard lock(mutex_);
            fd = conn_;
        }
        if (fd < 0) {
            return;
        }
        if (!reset) {
            shutdown(fd, SHUT_RDWR);
            return;
        }
        linger hard{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
        shutdown(fd, SHUT_RD);  // wakes the reader
        thread_.join();
        {
            std::lock_guard lock(mutex_);
            conn_ = -2;  // gone: Send fails
        }
        close(fd);
    }

  private:
    size_t CountOf(std::int32_t id) const {
        size_t n = 0;
        for (const ClientFrame& f : ClientFrames(received_)) {
            n += f.msgId == id ? 1 : 0;
        }
        return n;
    }

    void Run() {
        const int fd = ::accept(listen_fd_, nullptr, nullptr);
        {
            std::lock_guard lock(mutex_);
            if (fd < 0 || stopping_) {
                if (fd >= 0) {
                    close(fd);
                }
                return;
            }
            conn_ = fd;
        }
        changed_.notify_all();
        std::uint8_t buffer[65536];
        for (;;) {
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            std::lock_guard lock(mutex_);
            if (n <= 0) {
                client_gone_ = true;
                break;
            }
            received_.insert(received_.end(), buffer, buffer + n);
            changed_.notify_all();
        }
        changed_.notify_all();
    }

    bool accept_;
    int listen_fd_ = -1;
    int filler_ = -1;
    int port_ = 0;
    int conn_ = -1;
    bool stopping_ = false;
    bool client_gone_ = false;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Bytes received_;
    std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections: bound, never listening, held while it lives.
class RefusingPort {
  public:
    RefusingPort() { fd_ = test_support::BindLoopbackSocket(&port_); }
    ~RefusingPort() { close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace tcp_test
