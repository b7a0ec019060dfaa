#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace core {
class QxZipArchive;
}

namespace net {

// True when an archive entry or pack named `relative_path` would land on a file the data
// folder keeps for itself: the save-data store ("save.db") and its SQLite companions
// ("save.db-journal", "-wal", "-shm") and the key file of the saved password
// ("credential.key"), compared without regard to case. Any thread.
bool IsReservedDataName(std::string_view relative_path);

// The sum of the uncompressed sizes the archive records for its file entries (folder entries
// are passed over).
int64_t RecordedContentSize(const core::QxZipArchive& archive);

// How unpacking one archive ended; `error` says why when it failed.
struct UnpackOutcome {
    enum class End { kDone, kStopped, kFailed };
    End end = End::kDone;
    std::string error;
};

// Writes every entry of `archive` under `root`, in archive order: a folder entry creates its
// folder (an existing one is fine); a file entry is created or overwritten and copied in
// blocks of up to `block` bytes, and `on_block` is called after each block with the bytes
// written for the whole archive so far; when it returns false the file being written is
// removed and the result is kStopped. Before anything is written the whole archive is refused
// when an entry's name is unsafe (absolute, "..", backslashes, drive letters), a link or a
// reserved data-folder name. The folders a file entry needs are made when no folder entry made
// them; a path that links already on disk would lead outside `root` fails the archive, as
// does any read or write error. Entries written before a failure stay. Runs on
// the caller's thread.
UnpackOutcome UnpackArchive(core::QxZipArchive& archive, const std::filesystem::path& root,
                            size_t block, const std::function<bool(uint64_t)>& on_block);

}  // namespace net
