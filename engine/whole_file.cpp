/*
 * Reads a regular file into a string or byte vector through one shared template, which grows the
 * buffer as needed and returns content only after read reports the end.
 */
#include "engine/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {
namespace {

template <class Buffer>
std::optional<Buffer> Read(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<Buffer> content;
    // Checked on the open descriptor, so the answer is about the very file that is read; a
    // directory or pipe yields nothing.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        Buffer buffer;
        // One more byte than the size asks, so that the end is seen in the same read.
        buffer.resize(static_cast<size_t>(info.st_size) + 1);
        size_t length = 0;
        for (;;) {
            if (length == buffer.size()) {
                buffer.resize(buffer.size() * 2);  // the file grew while it was read
            }
            const ssize_t got = ::read(fd, buffer.data() + length, buffer.size() - length);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // Only a result of 0 means the end; an error leaves content empty, so a partly read
            // file is not returned. A 10-byte file fills 10 of 11 bytes, then reads 0 and is cut
            // to 10.
            if (got <= 0) {
                if (got == 0) {
                    buffer.resize(length);
                    content = std::move(buffer);
                }
                break;
            }
            length += static_cast<size_t>(got);
        }
    }
    ::close(fd);
    return content;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    return Read<std::string>(file);
}

std::optional<std::vector<uint8_t>> ReadWholeFileBytes(const std::filesystem::path& file) {
    return Read<std::vector<uint8_t>>(file);
}

}  // namespace engine
