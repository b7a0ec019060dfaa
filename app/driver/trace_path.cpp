/*
 * Judges the trace path without writing anything: both paths are resolved, the trace is compared
 * with the program's own files, and only then is an existing file in the data folder read for its
 * first bytes.
 */
#include "app/driver/trace_path.h"

#include <array>
#include <fstream>
#include <string_view>
#include <system_error>

#include "app/driver/script.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The files of the data folder that the program itself reads and writes by name.
constexpr std::array<std::string_view, 5> kOwnFiles = {"save.db", "save.db-journal", "save.db-wal",
                                                       "save.db-shm", "settings.json"};

fs::path Resolved(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        return path;
    }
    // Also resolves a path whose last parts do not exist yet, as a new trace's may not.
    fs::path resolved = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

// True for an empty file or one that begins as TraceWriter's lines do.
bool IsEarlierTrace(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    constexpr std::string_view kStart = "{\"frame\":";
    std::string head(kStart.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than kStart leaves zero bytes at the end of head, so it does not match.
    return in.gcount() == 0 || head == kStart;
}

}  // namespace

std::string TracePathRefusal(const fs::path& trace, const fs::path& data_dir) {
    const fs::path file = Resolved(trace);
    const fs::path data = Resolved(data_dir);
    const std::string named = "--trace '" + Printable(trace.string(), 400) + "'";
    std::error_code error;
    for (std::string_view own : kOwnFiles) {
        const fs::path kept = data / own;
        // The path comparison works even before the kept file exists; equivalent adds existing
        // files reached by another name, such as a hard link.
        if (file == kept || fs::equivalent(trace, kept, error)) {
            return named + " is the " +
                   (own == "settings.json" ? std::string("settings file") : "save store") +
                   " of the data folder; the trace would destroy it";
        }
    }
    const fs::path inside = file.lexically_relative(data);
    // With the data folder at /d, /d/run/t gives run/t and is inside; /e/t gives ../e/t and is
    // not.
    const bool in_data = !inside.empty() && *inside.begin() != "..";
    if (in_data && fs::exists(file, error) && !fs::is_directory(file, error) &&
        !IsEarlierTrace(file)) {
        return named + " is a file of the data folder that is no trace; the trace would destroy it";
    }
    return "";
}

}  // namespace app
