// Request frames packed and reply frames parsed (ciphered id, key set) at three body sizes, and
// the payload cipher against the plain byte loop with a modulo per byte.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "net/framing/payload_cipher.h"
#include "net/framing/qx_protocol.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Times frame packing and reply parsing over generated bodies, then two ways of ciphering a buffer
// in place. Both frame benchmarks set the protocol's static session key before their loop, so
// neither depends on the other having run first. The cipher pair uses one key and the same sizes,
// which makes their byte rates directly comparable.
constexpr std::int32_t kCipheredId = 1007;
constexpr const char* kSession = "bench-session-0042";

Bytes Body(size_t n) {
    Bytes body(n);
    for (size_t i = 0; i < n; ++i) {
        // The cast keeps the low eight bits: 7, 138, 13, 144 and so on. Since 131 is odd, each run
        // of 256 bytes holds every byte value once.
        body[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    return body;
}

void BM_PackRequestFrame(benchmark::State& state) {
    net::QxProtocol::SetEncryptKey(kSession);
    const Bytes body = Body(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto frame = net::QxProtocol::PackPayload(kCipheredId, kSession, body);
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PackRequestFrame)->Arg(64)->Arg(1024)->Arg(64 * 1024);

void BM_ParseReplyFrame(benchmark::State& state) {
    net::QxProtocol::SetEncryptKey(kSession);
    const auto n = static_cast<std::int32_t>(state.range(0));
    Bytes reply = {0, 0, 0, 0, 0, 0, 0, 0x03, 0xEF};  // total, code 0, id 1007
    // The length counts the code byte and the four id bytes besides the body, but not itself: a
    // 64-byte body gives 69.
    const auto total = static_cast<std::uint32_t>(n + 5);
    for (int i = 0; i < 4; ++i) {
        // Most significant byte first: 1029, for a 1024-byte body, becomes 0, 0, 4, 5.
        reply[i] = static_cast<std::uint8_t>(total >> (24 - 8 * i));
    }
    const Bytes body = Body(static_cast<size_t>(n));
    reply.insert(reply.end(), body.begin(), body.end());
    for (auto _ : state) {
        auto frames = net::QxProtocol::ParseRspCmd(reply);
        benchmark::DoNotOptimize(frames);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(BM_ParseReplyFrame)->Arg(64)->Arg(1024)->Arg(64 * 1024);

// The key length is a run-time value, as a session's is.
const Bytes& SixByteKey() {
    static const Bytes key = Body(6);
    return key;
}

void BM_CipherByteLoop(benchmark::State& state) {
    const Bytes& key = SixByteKey();
    Bytes data = Body(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (size_t i = 0; i < data.size(); ++i) {
            // The six key bytes repeat, so data[6] meets key[0] again. A second pass undoes the
            // first, so the buffer needs no reset between iterations.
            data[i] ^= key[i % key.size()];
        }
        // Makes the compiler treat the written buffer as observed, so the loop can't be dropped as
        // dead work.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CipherByteLoop)->Arg(64 * 1024)->Arg(1 << 20);

void BM_PayloadCipher(benchmark::State& state) {
    const net::PayloadCipher cipher(SixByteKey());
    Bytes data = Body(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        cipher.Apply(data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PayloadCipher)->Arg(64 * 1024)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
