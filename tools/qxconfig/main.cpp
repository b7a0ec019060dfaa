// qxconfig: the configuration file's builder and checker.
//   qxconfig build SRC.json OUT.pb   readable JSON to the scrambled file (refuses a faulty one)
//   qxconfig dump FILE.pb            the scrambled file back to JSON on standard output
//   qxconfig check FILE.pb           lists every fault by table, row and field; exit 1 on any
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/config_file.h"

namespace {

namespace cf = data::config_file;

// Status 2 sets a wrong command line apart from a command that failed, which gives 1.
int Usage() {
    std::fputs("usage: qxconfig build SRC.json OUT.pb | dump FILE.pb | check FILE.pb\n", stderr);
    return 2;
}

// Reads the whole file; false after a message naming it and why.
bool ReadAll(const std::string& path, std::vector<uint8_t>& out) {
    std::error_code error;
    // Some platforms open a directory like a file and fail only on reading, so it is ruled out
    // first. The error_code overload does not throw; a missing path gives false and is reported
    // below.
    if (std::filesystem::is_directory(path, error)) {
        std::fprintf(stderr, "qxconfig: '%s' is a directory, not a file\n", path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // Pipes and devices are refused too, even where they could be opened.
    if (!in || !std::filesystem::is_regular_file(path, error)) {
        std::fprintf(stderr, "qxconfig: cannot read '%s'\n", path.c_str());
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "qxconfig: cannot read '%s'\n", path.c_str());
        return false;
    }
    return true;
}

// Returns null once the reason has been printed, so callers need only set the exit status.
std::shared_ptr<LocalDataProto::QxLocalGameInfo> Load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadAll(path, bytes)) {
        return nullptr;
    }
    std::string error;
    auto info = cf::DecodeScrambled(bytes, &error);
    if (!info) {
        std::fprintf(stderr, "qxconfig: '%s' %s\n", path.c_str(), error.c_str());
    }
    return info;
}

// Prints all faults rather than stopping at the first. Build and check share it, so build refuses
// whatever check would report.
bool Report(const std::string& path, const LocalDataProto::QxLocalGameInfo& info) {
    const std::vector<std::string> faults = cf::Check(info);
    for (const std::string& fault : faults) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), fault.c_str());
    }
    return faults.empty();
}

// The target is opened, and thereby truncated, only after the source has been parsed, converted
// and checked, so a faulty source leaves an earlier output file as it was.
int Build(const std::string& source, const std::string& target) {
    std::vector<uint8_t> bytes;
    if (!ReadAll(source, bytes)) {
        return 1;
    }
    std::string error;
    std::optional<nlohmann::json> json = cf::ParseSource(bytes, &error);
    if (!json) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), error.c_str());
        return 1;
    }
    auto info = cf::FromJson(*json, &error);
    if (!info) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), error.c_str());
        return 1;
    }
    if (!Report(source, *info)) {
        return 1;
    }
    const std::vector<uint8_t> out = cf::EncodeScrambled(*info);
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        std::fprintf(stderr, "qxconfig: cannot write '%s'\n", target.c_str());
        return 1;
    }
    return 0;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() == 3 && args[0] == "build") {
        return Build(args[1], args[2]);
    }
    if (args.size() == 2 && args[0] == "dump") {
        auto info = Load(args[1]);
        if (!info) {
            return 1;
        }
        // Dump skips the check, so a file that decodes but has faults can still be read. The whole
        // text is made before any is written, so an exception on the way leaves standard output
        // empty.
        std::cout << cf::ToJson(*info).dump(2) << "\n";
        return 0;
    }
    if (args.size() == 2 && args[0] == "check") {
        auto info = Load(args[1]);
        // A failed load stops at the null test, before the dereference, and gives 1 just as
        // reported faults do.
        return info && Report(args[1], *info) ? 0 : 1;
    }
    return Usage();
}

}  // namespace

// Exceptions from the commands, such as the JSON library's on text that is not valid UTF-8, end
// here as one message and status 1.
int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qxconfig: %s\n", e.what());
        return 1;
    }
}
