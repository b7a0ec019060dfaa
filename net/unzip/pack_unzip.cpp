/*
 * Unpacks a zip archive below a root folder in two passes. The first vets every entry's name and
 * kind before anything is written; the second makes the folders and extracts entry by entry,
 * reporting a running byte count that can also stop the work. RecordedContentSize supplies a total
 * to measure that count against. The folder check runs again for each file entry, because its
 * answer depends on what is on disk at that moment.
 */
#include "net/unzip/pack_unzip.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "core/files/qx_zip_archive.h"
#include "core/utils/qx_sealed_text.h"
#include "engine/storage/storage_db.h"

namespace net {

namespace fs = std::filesystem;

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts are needed because tolower is undefined for negative values, which a
               // plain char may hold for non-ASCII bytes.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Why the entry may not be written at all, or "" when its name is acceptable.
std::string RefusalOf(const core::QxZipArchive::Entry& entry) {
    if (!core::QxZipArchive::IsSafeEntryName(entry.name)) {
        return "unsafe entry name \"" + entry.name + "\"";
    }
    if (entry.is_symlink) {
        return "link entry \"" + entry.name + "\"";
    }
    if (IsReservedDataName(entry.name)) {
        return "entry \"" + entry.name + "\" is reserved by the data folder";
    }
    return "";
}

// Whether every folder already on disk along `relative` below `root` lies inside `root`, so
// that making the rest cannot write elsewhere through a link.
bool StaysInside(const fs::path& root, std::string_view relative) {
    std::error_code error;
    // The root is resolved as well, so a root that is itself reached through a link still compares
    // equal to the resolved paths below it.
    const fs::path base = fs::weakly_canonical(root, error);
    if (error) {
        return false;
    }
    fs::path at = root;
    for (const fs::path& part : fs::path(std::string(relative))) {
        at /= part;
        // The first name not on disk ends the walk, since nothing can exist below it.
        // symlink_status looks at the link itself, so a link whose target is missing still counts
        // as present.
        if (!fs::exists(fs::symlink_status(at, error))) {
            return true;
        }
        const fs::path real = fs::weakly_canonical(at, error);
        // Compares whole path components: with base /a/data, /a/data/x is inside but /a/data2 is
        // not. Reaching base.end() means that every component of the base was matched.
        const auto [end, _] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
        if (error || end != base.end()) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsReservedDataName(std::string_view relative_path) {
    // Without a slash, find gives npos and the whole name is taken. Only the top level matters:
    // "save.db/x" is reserved, "x/save.db" is not.
    std::string_view first = relative_path.substr(0, relative_path.find('/'));
    if (EqualsIgnoringCase(first, core::sealed_text::kKeyFileName)) {
        return true;
    }
    const std::string_view store = engine::StorageDb::kFileName;
    if (EqualsIgnoringCase(first, store)) {
        return true;
    }
    // Needs at least one character after the dash: "save.db-wal" is reserved, while "save.db2" is
    // not.
    return first.size() > store.size() + 1 &&
           EqualsIgnoringCase(first.substr(0, store.size()), store) && first[store.size()] == '-';
}

int64_t RecordedContentSize(const core::QxZipArchive& archive) {
    int64_t total = 0;
    for (const auto& entry : archive.entries()) {
        if (!entry.is_directory && !core::QxZipArchive::FilePart(entry.name).empty()) {
            total += static_cast<int64_t>(entry.size);
        }
    }
    return total;
}

UnpackOutcome UnpackArchive(core::QxZipArchive& archive, const fs::path& root, size_t block,
                            const std::function<bool(uint64_t)>& on_block) {
    using End = UnpackOutcome::End;
    const auto& entries = archive.entries();
    for (const auto& entry : entries) {
        if (std::string why = RefusalOf(entry); !why.empty()) {
            return {End::kFailed, why};
        }
    }
    uint64_t before = 0;  // bytes of the entries already written
    bool stopped = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (!entry.is_directory) {
            // Many archivers write no folder entries: the folders an entry needs are made here
            // (its name was checked above, so they stay below the root).
            std::error_code error;
            const std::string_view folder_part = core::QxZipArchive::FolderPart(entry.name);
            const fs::path folder = root / std::string(folder_part);
            if (!StaysInside(root, folder_part)) {
                return {End::kFailed, "the folder of \"" + entry.name + "\" leads outside"};
            }
            fs::create_directories(folder, error);
            if (!fs::is_directory(folder, error)) {
                return {End::kFailed, "the folder of \"" + entry.name + "\" cannot be made" +
                                          (error ? ": " + error.message() : "")};
            }
        }
        std::string failure = archive.ExtractUntil(i, root, block, [&](uint64_t written) {
            // ExtractUntil counts within one entry, so `before` is added to give the count for the
            // whole archive. The flag lets the code below tell a stop asked for by the caller from
            // a real failure, and it is tested first.
            if (on_block && !on_block(before + written)) {
                stopped = true;
                return false;
            }
            return true;
        });
        if (stopped) {
            return {End::kStopped, ""};
        }
        if (!failure.empty()) {
            return {End::kFailed, failure};
        }
        // With files of 100 and 50 bytes, the second file's reports start from 100 and end at 150.
        before += entry.is_directory ? 0 : entry.size;
    }
    return {End::kDone, ""};
}

}  // namespace net
