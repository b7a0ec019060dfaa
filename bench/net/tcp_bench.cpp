// The long connection: frame reassembly over random read splits (MB/s), and messages carried
// from a TCP peer on 127.0.0.1 through the client's reads, reassembly, XOR and receive queue to
// a main thread that drains the queue as fast as it can (no per-frame limit here).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/tcp/tcp_lc_client.h"
#include "net/tcp/tcp_lc_reassembler.h"
#include "tests/net/tcp/tcp_peer.h"

namespace {

using tcp_test::Bytes;

// About 8 MiB of frames whose bodies vary around `body` bytes, back to back.
Bytes FrameStream(size_t body, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> size(body / 2, body + body / 2);
    Bytes stream;
    while (stream.size() < 8u << 20) {
        const Bytes frame =
            tcp_test::ServerFrame(static_cast<std::int32_t>(rng() % 100000),
                                  Bytes(size(rng), static_cast<std::uint8_t>(rng())));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

// Read sizes as the socket gives them: random, 1 to 4096 bytes.
std::vector<size_t> RandomReads(size_t total, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> read(1, net::TcpLcClient::MAX_MSG_BUFF_LEN);
    std::vector<size_t> reads;
    for (size_t at = 0; at < total;) {
        const size_t n = std::min(read(rng), total - at);
        reads.push_back(n);
        at += n;
    }
    return reads;
}

void BM_TcpReassembly(benchmark::State& state) {
    const Bytes stream = FrameStream(static_cast<size_t>(state.range(0)), 7);
    const std::vector<size_t> reads = RandomReads(stream.size(), 11);
    std::vector<net::MsgNode> out;
    size_t messages = 0;
    for (auto _ : state) {
        net::TcpLcReassembler reassembler;
        size_t at = 0;
        messages = 0;
        for (size_t n : reads) {
            out.clear();
            reassembler.recvResponse(std::span(stream).subspan(at, n), out);
            messages += out.size();
            at += n;
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * messages));
}
BENCHMARK(BM_TcpReassembly)
    ->Arg(16)
    ->Arg(256)
    ->Arg(4096)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond);

// One connected client; each iteration the peer sends a burst of `count` messages of about
// range(0) bytes and the main thread takes every one from the receive queue.
void BM_TcpPeerToMainThreadDrain(benchmark::State& state) {
    const std::string key = "vQx7#k";
    const Bytes key_bytes(key.begin(), key.end());
    const size_t body = static_cast<size_t>(state.range(0));
    const size_t count = 20000;
    Bytes burst;
    for (size_t i = 0; i < count; ++i) {
        const Bytes frame = tcp_test::ServerFrame(
            static_cast<std::int32_t>(i),
            tcp_test::Xor(Bytes(body, static_cast<std::uint8_t>(i)), key_bytes));
        burst.insert(burst.end(), frame.begin(), frame.end());
    }

    tcp_test::TcpPeer peer;
    net::TcpLcClient client;
    client.SetEncryptKey(key);
    client.login("127.0.0.1", peer.port());
    if (!peer.WaitConnected()) {
        state.SkipWithError("the client did not connect");
        return;
    }
    while (client.networkState() != net::TcpLcClient::NetworkStatus::E_LC_NETWORK_STATE_CONNECTED) {
        std::this_thread::yield();
    }
    for (auto _ : state) {
        std::thread sender([&] { peer.Send(burst); });
        size_t taken = 0;
        while (taken < count) {
            if (std::optional<net::MsgNode> node = client.readRecvMsgQueue()) {
                benchmark::DoNotOptimize(node->msg);
                ++taken;
            } else {
                std::this_thread::yield();
            }
        }
        sender.join();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * burst.size()));
    client.ForceToClose();
}
BENCHMARK(BM_TcpPeerToMainThreadDrain)
    ->Arg(32)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
