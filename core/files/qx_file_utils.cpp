/*
 * Finds data files by name and turns their bytes into text, CSV rows, textures or decoded records.
 * Reading by name goes through ReadFileBytes, which asks GetFilePath for a location; a refused
 * name comes back as an empty path, so the read fails and the caller gets nothing or false. The
 * overloads that take bytes do the conversion, and the ones that take a name load the file and
 * pass its bytes on. The XOR keys are fetched from QxSettings at each call rather than kept here.
 */
#include "core/files/qx_file_utils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/files/qx_settings.h"
#include "engine/app_paths.h"
#include "engine/log.h"
#include "engine/relative_path.h"
#include "engine/whole_file.h"

namespace core {

namespace fs = std::filesystem;

std::optional<std::vector<uint8_t>> QxFileUtils::ReadWholeFile(const fs::path& path) {
    return engine::ReadWholeFileBytes(path);
}

namespace {

// XORs `key`, repeated, over `bytes`. An empty key (a missing setting) leaves them as they are.
void XorWithKey(std::span<uint8_t> bytes, const std::string& key) {
    // Also keeps the modulo below from dividing by zero.
    if (key.empty()) {
        return;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        // With a key of 3 bytes, byte 4 is combined with key[1]. Applying the same key again
        // restores the input.
        bytes[i] ^= static_cast<uint8_t>(key[i % key.size()]);
    }
}

// Without a dot, find gives npos and the whole name stays. The cut is at the first dot, not the
// last: "hero.big.png" gives "hero".
std::string_view UpToFirstDot(std::string_view name) {
    return name.substr(0, name.find('.'));
}

std::string TextureFileName(std::string_view name) {
    return "/AssetBundles/Textures/" + std::string(UpToFirstDot(name));
}

// The name, or nothing (with an engine-log error) when it would leave its folder.
bool Refused(std::string_view name) {
    // True tells the caller not to use the name. The error is logged here, so callers just return
    // their empty result.
    if (QxFileUtils::IsSafeFileName(name)) {
        return false;
    }
    engine::log::Error("QxFileUtils: refused the file name \"" + std::string(name) +
                       "\": it leaves its folder");
    return true;
}

std::optional<engine::Texture> TextureFromBytes(std::string_view name,
                                                std::span<const uint8_t> bytes) {
    engine::Texture texture;
    // Looks at the caller's full name, because the name of the file on disk has lost its
    // extension: "hero.jpg" reads the file "hero" as RGB24. The match is case-sensitive, so
    // "hero.JPG" gives ARGB32.
    texture.format = name.find(".jpg") != std::string_view::npos ? engine::TextureFormat::RGB24
                                                                 : engine::TextureFormat::ARGB32;
    if (!texture.LoadImage(bytes)) {
        return std::nullopt;
    }
    return texture;
}

}  // namespace

std::atomic<int> QxFileUtils::mStaUnzipState{0};
std::atomic<double> QxFileUtils::mStaUnzipPercent{0.0};

std::string QxFileUtils::GetDataPath() {
    std::string path = engine::app_paths::DataPath().string();
    // Stops at one character so that a root path "/" survives; "/data/app//" becomes "/data/app".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool QxFileUtils::IsSafeFileName(std::string_view name) {
    if (name.starts_with('/')) {
        name.remove_prefix(1);
    }
    // A trailing "/" would name a folder, not a file.
    return !name.ends_with('/') && engine::IsSafeRelativePath(name);
}

std::string QxFileUtils::GetFilePath(std::string_view name, bool /*check_inner_path*/) {
    if (Refused(name)) {
        return "";
    }
    std::string outer = GetDataPath() + "/" + std::string(name);
    std::error_code error;
    // The error_code overload does not throw; a failed query counts as a missing file and leads to
    // the package path.
    if (fs::exists(outer, error)) {
        return outer;
    }
    // Not checked for existence, so a file missing from both places only shows up when it is read.
    // No separator is added here: the name's own leading "/" provides it.
    return engine::app_paths::StreamingAssetsPath().string() + std::string(name);
}

std::string QxFileUtils::GetAbFilePath(std::string_view sub_path, bool /*flag*/) {
    return GetFilePath("/AssetBundles/" + std::string(sub_path));
}

std::optional<std::vector<uint8_t>> QxFileUtils::ReadFileBytes(std::string_view name) {
    return ReadWholeFile(GetFilePath(name));
}

bool QxFileUtils::ReadCSV(std::vector<std::vector<std::string>>& rows, std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);  // a byte-order mark is no part of the first field
    }
    std::vector<std::string> fields;
    std::string field;
    auto end_field = [&] {
        // Dropping empty fields shifts the later ones left: "a,,b" gives {a, b}, so a field's
        // index is not a fixed column number.
        if (!field.empty()) {
            fields.push_back(std::move(field));
            // A moved-from string has an unspecified value; clearing it makes the next field start
            // empty.
            field.clear();
        }
    };
    auto end_line = [&] {
        end_field();
        if (!fields.empty()) {
            rows.push_back(std::move(fields));
            fields.clear();
        }
    };
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            end_line();  // "\r\n" ends one line: the empty line between yields no row
        } else if (c == ',') {
            end_field();
        } else {
            field.push_back(c);
        }
    }
    // Ends a last line that has no line break: for "a,b\r\nc" this adds the row {c}. After a final
    // line break it adds nothing.
    end_line();
    return true;
}

bool QxFileUtils::ReadCSV(std::vector<std::vector<std::string>>& rows,
                          std::span<const uint8_t> bytes) {
    return ReadCSV(rows,
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool QxFileUtils::ReadCSVFile(std::vector<std::vector<std::string>>& rows, std::string_view name) {
    auto bytes = ReadFileBytes(name);
    if (!bytes) {
        engine::log::Error("ReadCSVFile: cannot read " + GetFilePath(name));
        return false;
    }
    return ReadCSV(rows, *bytes);
}

// XOR is its own inverse, so the same call also scrambles plain text.
void QxFileUtils::DecryptTextData(std::span<uint8_t> bytes) {
    XorWithKey(bytes, QxSettings::Get("TextDataKey"));
}

std::string QxFileUtils::ReadXmlFile(std::span<const uint8_t> bytes, bool need_decrypt) {
    if (!need_decrypt) {
        return std::string(bytes.begin(), bytes.end());
    }
    std::vector<uint8_t> plain(bytes.begin(), bytes.end());
    DecryptTextData(plain);
    std::string text;
    text.reserve(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        // Runs on the unscrambled bytes, where a line feed is written as two characters. A
        // backslash that is the last byte, or is followed by anything but "n", is kept as it is.
        if (plain[i] == '\\' && i + 1 < plain.size() && plain[i + 1] == 'n') {
            text.push_back('\n');
            // Skips the "n" as well, so the pair yields one character.
            ++i;
        } else {
            text.push_back(static_cast<char>(plain[i]));
        }
    }
    return text;
}

std::optional<std::string> QxFileUtils::ReadXmlFile(std::string_view name, bool need_decrypt) {
    auto bytes = ReadFileBytes(name);
    if (!bytes) {
        return std::nullopt;
    }
    return ReadXmlFile(*bytes, need_decrypt);
}

std::vector<uint8_t> QxFileUtils::XorDataFile(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    XorWithKey(copy, QxSettings::Get("DataFileKey"));
    return copy;
}

bool QxFileUtils::ReadPbFile(std::span<const uint8_t> bytes, const PbDecoder& decode) {
    // Comes before any use of `decode`, so an empty file counts as success even with an empty
    // decoder.
    if (bytes.empty()) {
        return true;
    }
    std::vector<uint8_t> plain = XorDataFile(bytes);
    // Calling an empty std::function would throw; the check turns that case into false.
    return decode && decode(plain);
}

bool QxFileUtils::ReadPbFile(std::string_view name, const PbDecoder& decode) {
    auto bytes = ReadFileBytes(name);
    return bytes && ReadPbFile(*bytes, decode);
}

std::string QxFileUtils::GetTextureFilePath(std::string_view name) {
    const std::string file = TextureFileName(name);
    // Checks the joined name and looks no further than the data folder. IsTextureFileExist builds
    // on this, so it can be false for a texture that CreateTextureFromFile still finds in the
    // package.
    return Refused(file) ? "" : GetDataPath() + file;
}

bool QxFileUtils::IsTextureFileExist(std::string_view name) {
    const std::string path = GetTextureFilePath(name);
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

std::optional<engine::Texture> QxFileUtils::CreateTextureFromFile(std::string_view name,
                                                                  bool /*is_multy_lang*/) {
    auto bytes = ReadFileBytes(TextureFileName(name));
    if (!bytes) {
        return std::nullopt;
    }
    return TextureFromBytes(name, *bytes);
}

std::optional<engine::Texture> QxFileUtils::CreateInnerTextureFromFile(std::string_view name,
                                                                       bool is_outer_first) {
    if (is_outer_first) {
        // This already tries the data folder and then the package, both under
        // "/AssetBundles/Textures/". The fallback below uses the cut name without that folder.
        if (auto outer = CreateTextureFromFile(name)) {
            return outer;
        }
    }
    const std::string_view file = UpToFirstDot(name);
    if (Refused(file)) {
        return std::nullopt;
    }
    auto bytes = ReadWholeFile(engine::app_paths::StreamingAssetsPath() / std::string(file));
    if (!bytes) {
        return std::nullopt;
    }
    return TextureFromBytes(name, *bytes);
}

}  // namespace core
