/*
 * Builds a zip archive for a test through libzip: each entry is added as a folder, file or Unix
 * link, and the data is written out when the archive closes. A failed gtest assertion returns from
 * the helper only, so the calling test runs on unless it checks for a fatal failure.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct ZipEntry {
    std::string name;
    std::string content;   // ignored for folders (names ending in "/")
    bool symlink = false;  // stored as a Unix link whose target is `content`
};

// Writes an archive holding `entries` in order (deflated unless `stored`).
inline void MakeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries,
                    bool stored = false) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const ZipEntry& e : entries) {
        zip_int64_t index;
        if (!e.name.empty() && e.name.back() == '/') {
            index = zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The source borrows the string (last argument 0) and libzip reads it in zip_close, so
            // `entries` must stay unchanged until then.
            zip_source_t* source =
                zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
            index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index >= 0 && stored) {
                zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE,
                                         0);
            }
        }
        ASSERT_GE(index, 0) << e.name;
        if (e.symlink) {
            // The Unix mode sits in the upper 16 bits: 0120777 is 0xA1FF, stored as 0xA1FF0000.
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
}

}  // namespace test_support
