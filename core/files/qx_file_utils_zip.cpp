/*
 * Measures and unpacks zip entries chosen by a piece of their folder path. GetZipFile first gets a
 * size from GetUnzipFileSize, then opens the archive again and extracts, publishing its state and
 * a progress from 0 to 1 through mStaUnzipState and mStaUnzipPercent. A failure there is logged
 * and sets the state to -1.
 */
#include <algorithm>
#include <filesystem>

#include "core/files/qx_file_utils.h"
#include "core/files/qx_zip_archive.h"
#include "core/utils/qx_utils.h"
#include "engine/log.h"

namespace core {

namespace {

// The folder text may sit anywhere in the folder part: "a/res/b.txt" matches "res" and also "a/r".
// A top-level entry has no folder part and never matches, even when the folder text is empty.
bool FolderHolds(std::string_view entry_name, std::string_view folder) {
    std::string_view part = QxZipArchive::FolderPart(entry_name);
    return !part.empty() && part.find(folder) != std::string_view::npos;
}

}  // namespace

int64_t QxFileUtils::GetUnzipFileSize(const std::string& zip_path, std::string_view folder) {
    auto archive = QxZipArchive::Open(zip_path);
    if (!archive) {
        return 0;
    }
    for (const auto& entry : archive->entries()) {
        if (FolderHolds(entry.name, folder) && !QxZipArchive::FilePart(entry.name).empty() &&
            entry.size != 0) {
            return static_cast<int64_t>(entry.size);
        }
    }
    return 0;
}

void QxFileUtils::GetZipFile(const std::string& zip_path, std::string_view folder) {
    mStaUnzipState = 2;
    mStaUnzipPercent = 0.0;
    auto fail = [](const std::string& why) {
        engine::log::Error("GetZipFile: " + why);
        mStaUnzipState = -1;
    };
    const double size = static_cast<double>(GetUnzipFileSize(zip_path, folder));
    auto archive = QxZipArchive::Open(zip_path);
    if (!archive) {
        fail("cannot open " + zip_path);
        return;
    }
    const std::filesystem::path root = GetDataPath();
    const auto& entries = archive->entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!FolderHolds(entries[i].name, folder)) {
            continue;
        }
        if (!QxZipArchive::IsSafeEntryName(entries[i].name) || entries[i].is_symlink) {
            fail("refused entry \"" + entries[i].name + "\"");
            return;
        }
        // Creates the entry's folder, and for the first file entry the file as well.
        bool is_file = !QxZipArchive::FilePart(entries[i].name).empty() && !entries[i].is_directory;
        std::string error = archive->Extract(i, root, 2048, [size](uint64_t written) {
            // A size of 0 means that no matching file with a known size was found, so the division
            // is skipped. Otherwise 4096 bytes written of 8192 give 0.5.
            if (size > 0) {
                mStaUnzipPercent = std::min(1.0, static_cast<double>(written) / size);
            }
        });
        if (!error.empty()) {
            fail(error);
            return;
        }
        if (is_file) {
            // Set outright because an empty file reports no progress while it is extracted.
            mStaUnzipPercent = 1.0;
            return;
        }
    }
}

// Adds up the sizes of the file entries in the whole archive, whatever folder is passed. Names
// ending in "/" have an empty file part and are left out.
int64_t QxUtils::GetDecompressedFileSize(const std::string& zip_path, std::string_view /*folder*/) {
    auto archive = QxZipArchive::Open(zip_path);
    if (!archive) {
        return 0;
    }
    int64_t total = 0;
    for (const auto& entry : archive->entries()) {
        if (!QxZipArchive::FilePart(entry.name).empty()) {
            total += static_cast<int64_t>(entry.size);
        }
    }
    return total;
}

}  // namespace core
