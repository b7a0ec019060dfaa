#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace core {

struct ZipLibrary;

// A zip archive opened for reading (libzip), with extraction that never writes outside its
// target folder. One instance per thread; instances are independent.
class QxZipArchive {
  public:
    struct Entry {
        std::string name;   // as stored, "/"-separated
        uint64_t size = 0;  // uncompressed bytes
        bool is_directory = false;
        bool is_symlink = false;  // marked as a link by a Unix archiver
    };

    // Opens the archive; returns nullptr when the path is empty, the file is no readable zip
    // archive or libzip cannot be loaded (the engine log then says why, once).
    static std::unique_ptr<QxZipArchive> Open(const std::filesystem::path& path);
    ~QxZipArchive();
    QxZipArchive(const QxZipArchive&) = delete;
    QxZipArchive& operator=(const QxZipArchive&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }

    // The part of an entry name before its last "/" ("" when there is none), and after it.
    static std::string_view FolderPart(std::string_view name);
    static std::string_view FilePart(std::string_view name);
    // True for a relative name without "..", ".", empty components, backslashes, drive
    // letters or NUL bytes: the only names that may be written under a target folder.
    static bool IsSafeEntryName(std::string_view name);
    // True when `path` stays inside `root` once the links already on disk are resolved.
    static bool IsInside(const std::filesystem::path& root, const std::filesystem::path& path);

    // Writes entry `index` to `root`/name (creating folders; a folder entry only creates its
    // folder), reading `chunk` bytes at a time and calling `on_progress` with the bytes written
    // so far after each read. Returns "" on success, else why it refused or failed: an unsafe
    // name, a link entry, a path that would leave `root`, or a read or write error (a partly
    // written file is removed).
    std::string Extract(size_t index, const std::filesystem::path& root, size_t chunk = 2048,
                        const std::function<void(uint64_t)>& on_progress = {});
    // As Extract, but `on_block` (called after each block with the bytes written so far) may
    // stop the write by returning false: the partly written file is then removed and kStopped
    // is returned.
    std::string ExtractUntil(size_t index, const std::filesystem::path& root, size_t chunk,
                             const std::function<bool(uint64_t)>& on_block);
    static constexpr std::string_view kStopped = "stopped";

  private:
    QxZipArchive(const ZipLibrary& zip, ::zip* archive);
    const ZipLibrary& zip_;
    ::zip* archive_;
    std::vector<Entry> entries_;
};

}  // namespace core
