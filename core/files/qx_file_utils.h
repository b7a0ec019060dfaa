#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/texture.h"

namespace core {

// Class-wide access to data files: the data-file path rule (the data folder first, then the
// installed package), the readers of bytes, text, CSV, textures and XOR-scrambled data files,
// and the zip helpers. No instances. Readers are safe from any thread; the unzip state fields
// are atomics written by GetZipFile for a screen to poll.
class QxFileUtils {
  public:
    QxFileUtils() = delete;

    // GetZipFile's state: 2 from the moment it starts (and after success), -1 after a failure.
    static std::atomic<int> mStaUnzipState;
    // GetZipFile's progress, 0..1: bytes written so far divided by the entry's size (1 once an
    // empty entry is written).
    static std::atomic<double> mStaUnzipPercent;

    // The data folder, without a trailing separator (engine::app_paths::DataPath).
    static std::string GetDataPath();
    // True for a file name that stays inside the folder it is joined to: a relative path of
    // real names ("/Config/GameInfo.pb" and "Textures/a" pass; "..", "a/../b", "a//b", a
    // backslash or a NUL byte do not). One leading "/" is allowed, as data-file names have.
    // The joining helpers below refuse other names with an engine-log error and give "".
    static bool IsSafeFileName(std::string_view name);
    static std::string GetInnerDataPath() { return GetDataPath(); }
    // For a name beginning with "/": the data folder followed by the name when that file
    // exists, else the same name inside the package's streaming assets; "" for a name that
    // IsSafeFileName refuses, which the readers then fail to read. The flag has no effect.
    static std::string GetFilePath(std::string_view name, bool check_inner_path = false);
    // "/AssetBundles/" + sub-path through GetFilePath; the flag has no effect.
    static std::string GetAbFilePath(std::string_view sub_path, bool flag = false);

    // All bytes of the file at `path` as it stands; nothing when it is no regular file or
    // cannot be read.
    static std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path);
    // All bytes of the file at GetFilePath(name); nothing when it cannot be read.
    static std::optional<std::vector<uint8_t>> ReadFileBytes(std::string_view name);

    // Appends one array of fields per line that has any: lines end at "\n", "\r" or both,
    // fields are split at "," with empty fields dropped; no quoting, no trimming. True.
    static bool ReadCSV(std::vector<std::vector<std::string>>& rows, std::string_view text);
    static bool ReadCSV(std::vector<std::vector<std::string>>& rows,
                        std::span<const uint8_t> bytes);
    // ReadCSV over the file at GetFilePath(name); false (rows unchanged) when it cannot be read.
    static bool ReadCSVFile(std::vector<std::vector<std::string>>& rows, std::string_view name);

    // XORs the text-data key, repeated, over the bytes in place.
    static void DecryptTextData(std::span<uint8_t> bytes);
    // The bytes as UTF-8 text; with `need_decrypt` a copy is XORed with the text-data key and
    // every backslash followed by "n" becomes a line feed. The caller's bytes are not changed.
    static std::string ReadXmlFile(std::span<const uint8_t> bytes, bool need_decrypt);
    // The same over the file at GetFilePath(name); nothing when it cannot be read.
    static std::optional<std::string> ReadXmlFile(std::string_view name, bool need_decrypt);
    static std::optional<std::string> ReadXmlFile(std::string_view name) {
        return ReadXmlFile(name, true);
    }

    // A copy of the bytes with the data-file key XORed over them, repeated: scrambles and
    // unscrambles alike.
    static std::vector<uint8_t> XorDataFile(std::span<const uint8_t> bytes);
    // Decodes a record from its serialized bytes; returns false when they do not decode.
    using PbDecoder = std::function<bool(std::span<const uint8_t>)>;
    // The scrambled data reader: unscrambles a copy of `bytes` (the caller's bytes stay as
    // they are) and hands it to `decode`, returning its result. Empty bytes decode nothing and
    // give true (the record stays as it was).
    static bool ReadPbFile(std::span<const uint8_t> bytes, const PbDecoder& decode);
    // The same over the file at GetFilePath(name); false when it cannot be read.
    static bool ReadPbFile(std::string_view name, const PbDecoder& decode);

    // The record's bare serialized bytes as `Codec` writes them (a codec whose class-wide
    // PBSerialize gives a record's bytes, as the protocol's record codec does), without the
    // data-file scrambling: XorDataFile over them makes a file that ReadPbFile reads back. An
    // error of the codec passes to the caller.
    template <class Codec, class Record>
    requires requires(const Record& record) {
        { Codec::PBSerialize(record) } -> std::convertible_to<std::vector<uint8_t>>;
    }
    static std::vector<uint8_t> PBSerialize(const Record& record) {
        return Codec::PBSerialize(record);
    }

    // "<data folder>/AssetBundles/Textures/" + the name up to its first "."; "" for a name
    // that IsSafeFileName refuses.
    static std::string GetTextureFilePath(std::string_view name);
    static bool IsTextureFileExist(std::string_view name);
    // The texture file "/AssetBundles/Textures/<name up to its first '.'>" (texture files have
    // no extension) through GetFilePath; RGB24 when the name contains ".jpg", else ARGB32.
    // Nothing when the file cannot be read or holds no PNG or JPEG image. The flag has no
    // effect.
    static std::optional<engine::Texture> CreateTextureFromFile(std::string_view name,
                                                                bool is_multy_lang = false);
    // With `is_outer_first`, CreateTextureFromFile when it gives a texture; otherwise the
    // packaged file of the cut name in the package's streaming assets.
    static std::optional<engine::Texture> CreateInnerTextureFromFile(std::string_view name,
                                                                     bool is_outer_first);

    // The uncompressed size of the first file entry whose folder part is non-empty and holds
    // `folder` and whose size is not 0; 0 for an empty path, an unreadable archive or no such
    // entry.
    static int64_t GetUnzipFileSize(const std::string& zip_path, std::string_view folder);
    // Creates "<data folder>/<folder part>" for each entry whose folder part holds `folder`,
    // and extracts the first such file entry to "<data folder>/<entry name>", updating the
    // state and progress fields. Refuses (state -1, nothing written for it) entries with an
    // absolute path, ".." components or links, and any path that would leave the data folder.
    static void GetZipFile(const std::string& zip_path, std::string_view folder);
};

}  // namespace core
