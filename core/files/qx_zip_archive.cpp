/*
 * Lists an archive's entries once on opening, then extracts single entries by index under a root
 * folder. Open copies names, sizes and link marks into entries_, and ExtractUntil checks those
 * copies before it asks libzip for any data. Extract is ExtractUntil with a callback that cannot
 * stop the write. The object owns the libzip handle and discards it on destruction; references
 * taken from entries() must not outlive it.
 */
#include "core/files/qx_zip_archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/files/zip_library.h"
#include "engine/relative_path.h"

namespace core {

namespace fs = std::filesystem;

std::unique_ptr<QxZipArchive> QxZipArchive::Open(const fs::path& path) {
    if (path.empty()) {
        return nullptr;
    }
    const ZipLibrary* zip = LoadZip(nullptr);
    if (zip == nullptr) {
        return nullptr;
    }
    int error = 0;
    ::zip* archive = zip->open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        return nullptr;
    }
    // The object owns the handle from here on, so an early return below closes the archive through
    // the destructor.
    std::unique_ptr<QxZipArchive> opened(new QxZipArchive(*zip, archive));
    zip_int64_t count = zip->get_num_entries(archive, 0);
    // Entries are stored without gaps, so a position in entries_ is also the index that
    // ExtractUntil passes to libzip. Skipping one here would make later indexes read the wrong
    // data.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip->stat_init(&stat);
        if (zip->stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            stat.name == nullptr) {
            return nullptr;
        }
        Entry entry;
        entry.name = stat.name;
        entry.size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
        entry.is_directory = !entry.name.empty() && entry.name.back() == '/';
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip->file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &system,
                                              &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            // The upper 16 bits hold the Unix file mode: attributes 0xA1FF0000 give mode 0xA1FF,
            // whose type bits 0xA000 mark a link.
            entry.is_symlink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
        }
        opened->entries_.push_back(std::move(entry));
    }
    return opened;
}

QxZipArchive::QxZipArchive(const ZipLibrary& zip, ::zip* archive) : zip_(zip), archive_(archive) {}

QxZipArchive::~QxZipArchive() {
    zip_.discard(archive_);
}

std::string_view QxZipArchive::FolderPart(std::string_view name) {
    size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
}

// A name ending in "/" gives an empty file part, which is how callers tell folder entries apart:
// "a/b/" gives "", "a/b/c.txt" gives "c.txt".
std::string_view QxZipArchive::FilePart(std::string_view name) {
    size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool QxZipArchive::IsSafeEntryName(std::string_view name) {
    return engine::IsSafeRelativePath(name);
}

bool QxZipArchive::IsInside(const fs::path& root, const fs::path& path) {
    std::error_code error;
    fs::path base = fs::weakly_canonical(fs::absolute(root, error), error);
    if (error) {
        return false;
    }
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error) {
        return false;
    }
    // Compares whole path components, so root "/data/app" holds "/data/app/x" but not
    // "/data/app2", which a plain text prefix test would accept. The root itself counts as inside.
    auto [base_end, unused] =
        std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    return base_end == base.end();
}

std::string QxZipArchive::Extract(size_t index, const fs::path& root, size_t chunk,
                                  const std::function<void(uint64_t)>& on_progress) {
    return ExtractUntil(index, root, chunk, [&on_progress](uint64_t written) {
        if (on_progress) {
            on_progress(written);
        }
        return true;
    });
}

std::string QxZipArchive::ExtractUntil(size_t index, const fs::path& root, size_t chunk,
                                       const std::function<bool(uint64_t)>& on_block) {
    if (index >= entries_.size()) {
        return "no entry " + std::to_string(index);
    }
    const Entry& entry = entries_[index];
    if (!IsSafeEntryName(entry.name)) {
        return "unsafe entry name \"" + entry.name + "\"";
    }
    if (entry.is_symlink) {
        return "link entry \"" + entry.name + "\"";
    }
    fs::path target = root / fs::path(entry.name).relative_path();
    fs::path folder = entry.is_directory ? target : target.parent_path();
    // Checked before and after creating folders: a link already on disk may lead outside.
    if (!IsInside(root, folder)) {
        return "entry \"" + entry.name + "\" leads outside the target folder";
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !IsInside(root, folder)) {
        return "cannot create folder for \"" + entry.name + "\"";
    }
    if (entry.is_directory) {
        return "";
    }
    // The file may already exist as a link, and opening it for writing would follow that link.
    if (fs::is_symlink(target, error) || !IsInside(root, target)) {
        return "entry \"" + entry.name + "\" leads outside the target folder";
    }
    zip_file_t* source = zip_.fopen_index(archive_, index, 0);
    if (source == nullptr) {
        return "cannot read entry \"" + entry.name + "\"";
    }
    std::string failure;
    {
        // Scoped so that the stream is closed before the failure path removes the file. An
        // existing file of that name is truncated here.
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) {
            failure = "cannot write " + target.string();
        }
        std::vector<char> buffer(chunk == 0 ? 2048 : chunk);
        uint64_t written = 0;
        while (failure.empty()) {
            zip_int64_t got = zip_.fread(source, buffer.data(), buffer.size());
            if (got < 0) {
                failure = "cannot read entry \"" + entry.name + "\"";
                break;
            }
            // An entry without data ends on the first read, leaving an empty file and making no
            // call to on_block.
            if (got == 0) {
                break;
            }
            out.write(buffer.data(), got);
            if (!out) {
                failure = "cannot write " + target.string();
                break;
            }
            written += static_cast<uint64_t>(got);
            // Called after the final block too, so returning false there still discards a complete
            // file. A 5000-byte entry read in full 2048-byte chunks reports 2048, 4096 and 5000.
            if (on_block && !on_block(written)) {
                failure = kStopped;
                break;
            }
        }
    }
    zip_.fclose(source);
    if (!failure.empty()) {
        fs::remove(target, error);
    }
    return failure;
}

}  // namespace core
