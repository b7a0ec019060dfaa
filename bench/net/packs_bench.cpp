// Pack download and unpacking: our transfer against the curl command on the same file over
// loopback, our unpacking against the unzip command, and the peak memory of a transfer as the
// pack grows. Run: build/bench/net/bench_packs
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/files/qx_zip_archive.h"
#include "net/download/pack_transfer.h"
#include "net/unzip/pack_unzip.h"
#include "tests/support/make_zip.h"

namespace {

namespace fs = std::filesystem;

// Runs a loopback HTTP server inside the benchmark process and fetches packs from it, then unpacks
// a generated archive. The scratch directory, the server and the archive are function-local
// statics, each made on first use and shared by the benchmarks that need it. The scratch directory
// carries the process id, so concurrent runs keep apart, and main removes it after the last
// benchmark.
fs::path Scratch() {
    static const fs::path dir = [] {
        fs::path p = fs::temp_directory_path() / ("qx_bench_packs_" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return dir;
}

// A linear congruential generator with a fixed seed, so each run gets the same bytes. It relies on
// unsigned wraparound at 32 bits.
std::string Bytes(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        // Takes the top eight bits, because the low bits of such a generator repeat after short
        // cycles.
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Serves /pack/<MiB> from one shared buffer, streamed without copies.
class BenchServer {
  public:
    // The buffer holds 256 MiB, as much as the largest pack requested below.
    BenchServer() : body_(Bytes(256u << 20)) {
        server_.Get(R"(/pack/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            // The path gives MiB: 64 becomes 67,108,864 bytes. The number must not exceed 256, or
            // the provider would read past the buffer.
            const size_t size = std::stoul(req.matches[1]) << 20;
            res.set_content_provider(
                size, "application/zip",
                [this, size](size_t offset, size_t length, httplib::DataSink& sink) {
                    // Hands over at most 1 MiB per call. The library calls again with a higher
                    // offset until the whole size is sent, and the last piece is cut to what
                    // remains.
                    const size_t n = std::min({length, size - offset, size_t{1} << 20});
                    sink.write(body_.data() + offset, n);
                    return true;
                });
        });
        // Binding comes before the thread starts, so the port is already known when Url builds an
        // address. Listening blocks, hence the separate thread.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Holds the constructor until the server accepts requests, so the first fetch can't come
        // too early.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~BenchServer() {
        // Stopping makes the listening call return. Without that the join would wait forever, and
        // destroying an unjoined thread would end the process.
        server_.stop();
        thread_.join();
    }
    std::string Url(int64_t mib) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/pack/" + std::to_string(mib);
    }

  private:
    std::string body_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

BenchServer& Server() {
    static BenchServer server;
    return server;
}

// Kilobytes of the process's resident peak since the last reset, and the reset itself.
long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // Skips the six characters of the label. The conversion passes over the blanks and
            // stops before the unit, so "VmHWM:   5120 kB" gives 5120.
            return std::stol(line.substr(6));
        }
    }
    return 0;
}
// The current resident size rather than the peak, read the same way; 0 if the line is absent.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}
void ResetPeak() {
    // On Linux, writing 5 here sets the peak back to the current resident size. The temporary
    // stream is flushed and closed at the end of this statement, before any measurement follows.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void FetchOnce(const std::string& url, const fs::path& temp) {
    // Each fetch starts without the file the previous one left.
    fs::remove(temp);
    std::atomic<int64_t> received{0}, size{0}, batch{0};
    net::TransferCounters counters{&received, &size, &batch, {}};
    net::CancelToken token;
    net::FetchResult result = net::FetchPack(url, temp, net::DownloadOptions{}, token, counters);
    // A transfer that did not complete would make the timings meaningless, so the whole run stops.
    if (result.end != net::FetchResult::End::kComplete) {
        std::abort();
    }
}

void BM_DownloadToFile(benchmark::State& state) {
    const std::string url = Server().Url(state.range(0));
    const fs::path temp = Scratch() / "pack.zip.tmp";
    for (auto _ : state) {
        FetchOnce(url, temp);
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(BM_DownloadToFile)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlCommandToFile(benchmark::State& state) {
    // The timing of this command includes starting a shell and the curl process, not just the
    // transfer.
    const std::string command =
        "curl -s -o " + (Scratch() / "curl.bin").string() + " " + Server().Url(state.range(0));
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(BM_CurlCommandToFile)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident growth while one pack of the given size is fetched: flat, whatever the size.
void BM_DownloadPeakMemory(benchmark::State& state) {
    // Starting the server here puts its large buffer into the baseline rather than into the
    // growth.
    const std::string url = Server().Url(state.range(0));
    const fs::path temp = Scratch() / "peak.zip.tmp";
    long growth = 0;
    for (auto _ : state) {
        ResetPeak();
        // Read after the reset, so the difference covers this fetch alone. The server shares the
        // process, so whatever it allocates while sending counts too.
        const long before = ResidentKb();
        FetchOnce(url, temp);
        growth = std::max(growth, PeakKb() - before);
    }
    state.counters["peak_growth_kB"] = static_cast<double>(growth);
}
BENCHMARK(BM_DownloadPeakMemory)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// An archive of 64 files of 1 MiB, deflated.
const fs::path& Archive() {
    static const fs::path path = [] {
        fs::path p = Scratch() / "unpack.zip";
        // The directory entry comes first, ahead of the files f0.bin to f63.bin inside it.
        std::vector<test_support::ZipEntry> entries{{"Res/", ""}};
        const std::string file = Bytes(1u << 20);
        for (int i = 0; i < 64; ++i) {
            entries.push_back({"Res/f" + std::to_string(i) + ".bin", file});
        }
        test_support::MakeZip(p, entries);
        return p;
    }();
    return path;
}

// The archive is made before the timing starts; both sides unpack the same file.
void BM_Unpack(benchmark::State& state) {
    const fs::path& archive_path = Archive();
    const fs::path out = Scratch() / "ours";
    for (auto _ : state) {
        // Later iterations unpack over the files of the first. Opening the archive is timed as
        // well, as it is for the unzip command.
        fs::create_directories(out);
        auto archive = core::QxZipArchive::Open(archive_path);
        // The test for a failed open comes first, since the next operand dereferences the archive.
        if (!archive ||
            net::UnpackArchive(*archive, out, static_cast<size_t>(state.range(0)), {}).end !=
                net::UnpackOutcome::End::kDone) {
            state.SkipWithError("unpacking failed");
            return;
        }
    }
    // Counts unpacked bytes, 64 files of 1 MiB, so the rate doesn't depend on how well they
    // compressed.
    state.SetBytesProcessed(state.iterations() * (64 << 20));
}
BENCHMARK(BM_Unpack)
    ->ArgName("block")
    ->Arg(2048)
    ->Arg(65536)
    ->Arg(262144)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_UnzipCommand(benchmark::State& state) {
    const std::string command =
        "unzip -o -q " + Archive().string() + " -d " + (Scratch() / "theirs").string();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("unzip failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * (64 << 20));
}
BENCHMARK(BM_UnzipCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(Scratch());
    return 0;
}
