/*
 * Checks how files are found, read, unscrambled and parsed, and how settings are looked up. Names
 * go through one rule: the data folder first, then the package's StreamingAssets, and nothing for
 * a name that leaves its folder. The fixture supplies an own data folder and package for this, and
 * tests write a file into one or both to see which wins. Scrambled data, text, CSV, textures and
 * settings build on that rule or follow the same order of folders.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/files/qx_file_utils.h"
#include "core/files/qx_settings.h"
#include "engine/app_paths.h"
#include "engine/log.h"
#include "temp_folders.h"

using namespace core;

namespace {

// Turns text into bytes one for one, without a terminating zero, so sizes match the text.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

using FileUtilsTest = TempFolders;

TEST_F(FileUtilsTest, PathRulePrefersTheDataFolderThenThePackage) {
    EXPECT_EQ(QxFileUtils::GetDataPath(), data.string());
    // Missing from the data folder: the same name inside the package.
    EXPECT_EQ(QxFileUtils::GetFilePath("/Config/GameInfo.pb"),
              (package / "StreamingAssets").string() + "/Config/GameInfo.pb");
    Write(data / "Config/GameInfo.pb", "x");
    // The double slash is expected: the data folder is joined with "/" to a name that already
    // begins with one. The comparison is on the exact string, so it would notice a change in the
    // joining.
    EXPECT_EQ(QxFileUtils::GetFilePath("/Config/GameInfo.pb"),
              data.string() + "//Config/GameInfo.pb");
    // The bundle folder is put in front of the name, and the same rule then falls back to the
    // package, as the data folder has no such file.
    EXPECT_EQ(QxFileUtils::GetAbFilePath("All/All"),
              (package / "StreamingAssets").string() + "/AssetBundles/All/All");
}

TEST_F(FileUtilsTest, ReadsBytesFromWhereThePathRuleLeads) {
    Write(package / "StreamingAssets/Xml/a.txt", "from package");
    EXPECT_EQ(QxFileUtils::ReadFileBytes("/Xml/a.txt"), Bytes("from package"));
    // Both folders now hold the name. The second read gives the new bytes, so the earlier result
    // was not kept.
    Write(data / "Xml/a.txt", "from data");
    EXPECT_EQ(QxFileUtils::ReadFileBytes("/Xml/a.txt"), Bytes("from data"));
    EXPECT_FALSE(QxFileUtils::ReadFileBytes("/Xml/missing.txt").has_value());
    EXPECT_FALSE(QxFileUtils::ReadFileBytes("/Xml").has_value());  // a folder is no file
}

TEST_F(FileUtilsTest, ScrambledDataRoundTripsWithoutTouchingTheCallersBytes) {
    // 27 bytes: key bytes 0-12, 0-12 and 0 again.
    const std::vector<uint8_t> plain = Bytes("0123456789abcdefghijklmnopq");
    std::vector<uint8_t> scrambled = QxFileUtils::XorDataFile(plain);
    ASSERT_EQ(scrambled.size(), 27u);
    for (size_t i = 0; i < plain.size(); ++i) {
        // The key repeats after 13 bytes. Byte 12 uses the last key byte, byte 13 starts over at
        // index 0, and byte 26, the last one, is at index 0 again.
        EXPECT_EQ(scrambled[i], plain[i] ^ static_cast<uint8_t>(kDataKey[i % 13])) << i;
    }
    const std::vector<uint8_t> kept = scrambled;
    std::vector<uint8_t> decoded;
    // Copies the bytes out, because the span is only lent for the call and the test compares them
    // afterwards.
    auto decode = [&](std::span<const uint8_t> bytes) {
        decoded.assign(bytes.begin(), bytes.end());
        return true;
    };
    EXPECT_TRUE(QxFileUtils::ReadPbFile(scrambled, decode));
    EXPECT_EQ(decoded, plain);
    EXPECT_EQ(scrambled, kept);  // not unscrambled in place
    decoded.clear();
    EXPECT_TRUE(QxFileUtils::ReadPbFile(scrambled, decode));  // a second read gives the same
    EXPECT_EQ(decoded, plain);
}

TEST_F(FileUtilsTest, ScrambledDataEdgeCases) {
    int calls = 0;
    // Counts the call and reports success; the comma operator makes true the value returned.
    auto decode = [&](std::span<const uint8_t>) { return ++calls, true; };
    EXPECT_TRUE(QxFileUtils::ReadPbFile(std::span<const uint8_t>(), decode));
    EXPECT_EQ(calls, 0);  // nothing to decode: the record stays as it was
    // The decoder's own failure has to reach the caller, even though reading and unscrambling went
    // well.
    EXPECT_FALSE(QxFileUtils::ReadPbFile(Bytes("x"), [](auto) { return false; }));
    EXPECT_FALSE(QxFileUtils::ReadPbFile(std::string_view("/Config/missing.pb"), decode));
    // The length is given because scrambled bytes are arbitrary and may include a zero, at which a
    // plain C string would end.
    Write(package / "StreamingAssets/Config/GameInfo.pb",
          std::string(reinterpret_cast<const char*>(QxFileUtils::XorDataFile(Bytes("cfg")).data()),
                      3));
    std::string seen;
    EXPECT_TRUE(QxFileUtils::ReadPbFile(std::string_view("/Config/GameInfo.pb"),
                                        [&](std::span<const uint8_t> b) {
                                            seen.assign(b.begin(), b.end());
                                            return true;
                                        }));
    EXPECT_EQ(seen, "cfg");
}

TEST_F(FileUtilsTest, TextReaderUnscramblesAndUnescapesACopy) {
    // DecryptTextData changes the bytes it is given, so the lambda works on its own vector and
    // returns that.
    auto scramble = [](std::string_view text) {
        std::vector<uint8_t> bytes = Bytes(text);
        QxFileUtils::DecryptTextData(bytes);  // XOR is its own inverse
        return bytes;
    };
    // Only a backslash followed by n becomes a line break. Other pairs, such as a backslash and t,
    // stay as two characters, and a lone backslash at the end must not make the reader look past
    // the text.
    struct Case {
        std::string plain;
        std::string expected;
    } cases[] = {{"a\\nb", "a\nb"},
                 {"a\\tb", "a\\tb"},
                 {"end\\n", "end\n"},
                 {"trailing\\", "trailing\\"},
                 {"", ""}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> scrambled = scramble(c.plain);
        std::vector<uint8_t> copy = scrambled;
        EXPECT_EQ(QxFileUtils::ReadXmlFile(copy, true), c.expected) << c.plain;
        // The caller's bytes must stay scrambled, or a second read of the same data would scramble
        // them again.
        EXPECT_EQ(copy, scrambled);
    }
    // With false the text is taken as it stands: it is neither unscrambled nor are its escapes
    // resolved.
    EXPECT_EQ(QxFileUtils::ReadXmlFile(Bytes("plain\\n"), false), "plain\\n");
    Write(data / "Xml/t.rc2", "k = v");
    EXPECT_EQ(QxFileUtils::ReadXmlFile(std::string_view("/Xml/t.rc2"), false), "k = v");
    EXPECT_FALSE(QxFileUtils::ReadXmlFile(std::string_view("/Xml/none.rc2")).has_value());
}

TEST(CsvTest, SplitsLinesAndFieldsDroppingEmptyOnes) {
    std::vector<std::vector<std::string>> rows;
    // Traced: "a,,b" gives a and b, the line of commas has no fields and so makes no row, a lone
    // carriage return ends "c", and " e" keeps its space. The blank line at the end adds nothing.
    EXPECT_TRUE(QxFileUtils::ReadCSV(rows, std::string_view("a,,b\r\n,,,\nc\rd, e\n\n")));
    std::vector<std::vector<std::string>> expected{{"a", "b"}, {"c"}, {"d", " e"}};
    EXPECT_EQ(rows, expected);
}

TEST_F(FileUtilsTest, CsvFileMissingIsAnError) {
    std::vector<std::vector<std::string>> rows;
    EXPECT_FALSE(QxFileUtils::ReadCSVFile(rows, "/Xml/RandomName/random_name.csv"));
    EXPECT_TRUE(rows.empty());
    // The file begins with a UTF-8 byte-order mark, which would otherwise stick to the first name
    // and make look-ups for it fail.
    Write(data / "Xml/RandomName/random_name.csv", "\xEF\xBB\xBFSun,ny\nMoon,light\n");
    EXPECT_TRUE(QxFileUtils::ReadCSVFile(rows, "/Xml/RandomName/random_name.csv"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "Sun");  // the byte-order mark is not part of the field
}

TEST_F(FileUtilsTest, TexturesTakeTheImageSizeAndTheFormatOfTheName) {
    // The length is passed because the header contains zero bytes, and the constructor for C
    // strings would stop at the first.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x40\0\0\0\x20", 24);
    // Textures are stored without an extension. The one in the requested name is cut off for the
    // look-up and only chooses the format.
    Write(package / "StreamingAssets/AssetBundles/Textures/notice", png);
    auto texture = QxFileUtils::CreateTextureFromFile("notice.png");
    ASSERT_TRUE(texture.has_value());
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->height, 32);
    EXPECT_EQ(texture->format, engine::TextureFormat::ARGB32);
    EXPECT_FALSE(texture->mipmaps);
    // A JPEG under a ".jpg" name: 24-bit, size from the start-of-frame marker.
    std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x00\x10\x00\x30", 17);
    Write(data / "AssetBundles/Textures/photo", jpeg);
    auto photo = QxFileUtils::CreateTextureFromFile("photo.jpg");
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(photo->format, engine::TextureFormat::RGB24);
    EXPECT_EQ(photo->width, 48);
    EXPECT_EQ(photo->height, 16);
    // Any extension will do here, since it is cut off before the file is looked for.
    EXPECT_TRUE(QxFileUtils::IsTextureFileExist("photo.any"));
    EXPECT_FALSE(QxFileUtils::CreateTextureFromFile("missing.png").has_value());
    // The file is found but is no image, so the failure must come from reading its size and not
    // from the path.
    Write(data / "AssetBundles/Textures/junk", "not an image");
    EXPECT_FALSE(QxFileUtils::CreateTextureFromFile("junk").has_value());
    Write(package / "StreamingAssets/inner", png);
    // With false the name is looked up directly in StreamingAssets, while true, below, leads to
    // the texture folder, where "photo" lies.
    EXPECT_TRUE(QxFileUtils::CreateInnerTextureFromFile("inner.png", false).has_value());
    EXPECT_EQ(QxFileUtils::CreateInnerTextureFromFile("photo.jpg", true)->width, 48);
}

// The data folder's settings win key by key; what they do not give as text, the shipped file
// gives, and a broken data folder file is reported and passed over.
TEST_F(FileUtilsTest, DataFolderSettingsTakePrecedenceKeyByKey) {
    Write(package / "settings.json",
          R"({"Domain": "https://shipped", "Key": "shipped-key", "Port": "1"})");
    EXPECT_EQ(QxSettings::Get("Domain"), "https://shipped");  // no data folder file yet

    Write(data / "settings.json", R"({"Domain": "http://127.0.0.1:9", "Port": 2, "Own": "x"})");
    engine::log::Capture log;
    EXPECT_EQ(QxSettings::Get("Domain"), "http://127.0.0.1:9");
    EXPECT_EQ(QxSettings::Get("Key"), "shipped-key");
    EXPECT_EQ(QxSettings::Get("Own"), "x");
    // The number 2 is not converted to text. The entry is reported and passed over, and the
    // look-up goes on to the shipped file.
    EXPECT_EQ(QxSettings::Get("Port"), "1");  // not text in the data folder: the shipped one
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "\"Port\""));
    // The message names the key but not the value, because settings may hold keys and addresses
    // that do not belong in a log.
    EXPECT_FALSE(log.Contains(engine::log::Level::Error, "127.0.0.1"));  // never a value

    Write(data / "settings.json", "{ cut off");
    // The broken file counts as a whole: even the Domain that stood there before is gone, and no
    // reload call was needed for Get to notice the change.
    EXPECT_EQ(QxSettings::Get("Domain"), "https://shipped");
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "is not a JSON object"));
    EXPECT_EQ(QxSettings::Get("Missing"), "");
}

// A data folder settings file that does not parse is reported by the start-up check with its
// file, line and column; one that is a folder is reported too, and neither stops Get from
// giving the shipped values.
TEST_F(FileUtilsTest, BrokenDataFolderSettingsAreReportedWithTheirPlace) {
    Write(package / "settings.json", R"({"Domain": "https://shipped"})");
    std::string why;
    EXPECT_TRUE(QxSettings::CheckDataFolderSettings(&why));  // no file: the shipped ones hold

    Write(data / "settings.json", "{\n  \"Domain\": \"http://127.0.0.1:9\",\n  oops\n}");
    EXPECT_FALSE(QxSettings::CheckDataFolderSettings(&why));
    EXPECT_NE(why.find((data / "settings.json").string() + ":3:3: "), std::string::npos) << why;
    EXPECT_EQ(why.find("127.0.0.1"), std::string::npos) << why;  // never a value

    // Valid JSON, but a list has no keys to look up, so the check refuses it as well.
    Write(data / "settings.json", "[1, 2]");
    EXPECT_FALSE(QxSettings::CheckDataFolderSettings(&why));
    EXPECT_NE(why.find("not a JSON object"), std::string::npos) << why;

    std::filesystem::remove(data / "settings.json");
    // A folder under the file's name exists without being readable as a file, which a mere test
    // for existence would miss.
    std::filesystem::create_directories(data / "settings.json");
    EXPECT_FALSE(QxSettings::CheckDataFolderSettings(&why));
    EXPECT_NE(why.find("no regular file"), std::string::npos) << why;
    EXPECT_EQ(QxSettings::Get("Domain"), "https://shipped");
    // The folder has to go before a file of the same name can be written.
    std::filesystem::remove_all(data / "settings.json");

    Write(data / "settings.json", R"({"Domain": "http://127.0.0.1:9"})");
    EXPECT_TRUE(QxSettings::CheckDataFolderSettings(&why)) << why;
    EXPECT_EQ(QxSettings::Get("Domain"), "http://127.0.0.1:9");
}

// Names that would reach outside their folder are refused by every helper that joins them to
// a folder, even when the file they point at exists and is a valid image.
TEST_F(FileUtilsTest, NamesThatLeaveTheirFolderAreRefused) {
    // A valid image, so that a refusal below can only be due to the name and not to the content.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x40\0\0\0\x20", 24);
    Write(data / "secret", png);     // outside AssetBundles/Textures
    Write(package / "secret", png);  // outside StreamingAssets
    Write(data / "AssetBundles/Textures/ok", png);
    // The counter-check: a proper name loads from the same folder, so the refusals are not caused
    // by a wrong set-up.
    ASSERT_TRUE(QxFileUtils::CreateTextureFromFile("ok.png").has_value());
    // Covers climbing at the start and from within a path, a bare "..", an empty part between
    // slashes, a backslash, and climbing after a leading slash.
    const char* refused[] = {"../../secret.png", "a/../../../secret", "..", "a//b", "a\\b",
                             "/../secret"};
    for (const char* name : refused) {
        engine::log::Capture log;
        EXPECT_FALSE(QxFileUtils::CreateTextureFromFile(name).has_value()) << name;
        EXPECT_FALSE(QxFileUtils::CreateInnerTextureFromFile(name, true).has_value()) << name;
        EXPECT_EQ(QxFileUtils::GetTextureFilePath(name), "") << name;
        EXPECT_FALSE(QxFileUtils::IsTextureFileExist(name)) << name;
        EXPECT_TRUE(log.Contains(engine::log::Level::Error, "leaves its folder")) << name;
    }
    // A refused name gives an empty path, so callers must not take the result for a usable file
    // name.
    EXPECT_EQ(QxFileUtils::GetFilePath("/../secret"), "");
    EXPECT_FALSE(QxFileUtils::ReadFileBytes("/../secret").has_value());
    EXPECT_FALSE(QxFileUtils::ReadXmlFile("/Config/../../secret", false).has_value());
    EXPECT_EQ(QxFileUtils::GetAbFilePath("../../secret"), "");
    // One leading slash and a dot inside a name are allowed. An empty name and one that ends in a
    // slash are not, since neither names a file.
    EXPECT_TRUE(QxFileUtils::IsSafeFileName("/Config/GameInfo.pb"));
    EXPECT_TRUE(QxFileUtils::IsSafeFileName("Textures/a.b"));
    EXPECT_FALSE(QxFileUtils::IsSafeFileName(""));
    EXPECT_FALSE(QxFileUtils::IsSafeFileName("Textures/"));
}

// Runs without the fixture, which would lead the look-up to its own folders instead of the shipped
// settings.
TEST(SettingsTest, ShippedKeysHaveTheirLengths) {
    // The shipped settings (the source tree's assets folder).
    EXPECT_EQ(QxSettings::Get("DataFileKey").size(), 13u);
    EXPECT_EQ(QxSettings::Get("TextDataKey").size(), 14u);
    EXPECT_EQ(QxSettings::Get("NoSuchKey"), "");
}

}  // namespace
