/*
 * Checks how "key = value" text becomes platform settings, both through the line reader alone and
 * through QxPlatformDataMgr, whose ParseConfig lays the values over built-in defaults. Tests
 * append optional keys to kRequired and read the results through the getters. The language locale
 * takes another path: it is read and written through static preference functions shared by all
 * managers, so a test that installs its own must put the standard ones back.
 */
#include <gtest/gtest.h>
#include <filesystem>

#include <fstream>
#include <iterator>

#include "core/files/qx_settings.h"
#include "engine/app_paths.h"
#include "engine/log.h"
#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"
#include "platform/config/platform_file.h"
#include "platform/config/qx_platform_data_mgr.h"
#include "tests/support/unique_temp_dir.h"

namespace {

using platform::PlatformID;
using platform::QxPlatformDataMgr;

// The name, id, custom-server flag and domain differ from the built-in defaults, so a parsed value
// can be told from an untouched one. The closing line break lets tests append further lines
// directly.
constexpr const char* kRequired =
    "name = Other\nid = 1001\n3rdUserSystem = 1\nshowCustomServer = false\n"
    "setAccessToken = true\nsubmitDataWhenLogout = true\ndomain = http://127.0.0.1:1\n";

TEST(PlatformConfig, DefaultsWithoutAFile) {
    QxPlatformDataMgr mgr;
    EXPECT_EQ(mgr.GetName(), "Velmor");
    EXPECT_EQ(mgr.GetID(), PlatformID::E_VELMOR);
    EXPECT_TRUE(mgr.IsShowCustomService());
    EXPECT_TRUE(mgr.IsShowRechargeInReview());
    EXPECT_TRUE(mgr.NeedHFP());
    EXPECT_EQ(mgr.GetGoodIdPlatform(), "normal,null");
    EXPECT_EQ(mgr.GetLanguageLocale(), "zh_CN");
    EXPECT_FALSE(mgr.IsFakeModel());
    EXPECT_EQ(mgr.GetLoginUrl(), core::QxSettings::Get("PlatformDomain") + "/home/Code");
    EXPECT_TRUE(mgr.IsExistLogout());
}

TEST(PlatformConfig, ShippedFileSetsEveryRequiredKey) {
    std::ifstream in(engine::app_paths::StreamingAssetsPath() / "QxPlatform.xml");
    // Without this stop an unopened stream would read as empty text, and the checks below would
    // fail for a misleading reason.
    ASSERT_TRUE(in.is_open());
    // The extra parentheses around the first iterator are needed: without them the line declares a
    // function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The capture has to exist before the parse, or the messages logged by ParseConfig would be
    // missed.
    engine::log::Capture capture;
    QxPlatformDataMgr mgr;
    mgr.ParseConfig(text);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 0u);
    EXPECT_TRUE(capture.Contains(engine::log::Level::Info, "content="));
    EXPECT_EQ(mgr.GetName(), "Velmor");
    // The one shared holder is made once and read from the same file. (Its login address also
    // holds the settings of when it was made, which an earlier test of this process may have
    // pointed elsewhere, so it is not compared.)
    QxPlatformDataMgr& shared = QxPlatformDataMgr::SharedInstance();
    EXPECT_EQ(&shared, &QxPlatformDataMgr::SharedInstance());
    EXPECT_EQ(shared.GetName(), mgr.GetName());
    EXPECT_EQ(shared.GetGoodIdPlatform(), mgr.GetGoodIdPlatform());
    EXPECT_EQ(shared.GetLanguageLocale(), mgr.GetLanguageLocale());
}

TEST(PlatformConfig, RequiredAndOptionalKeysAreRead) {
    QxPlatformDataMgr mgr;
    // The doubled backslash puts a backslash and the letter n into the text, not a line break. The
    // reader turns the pair into one, so the value stays on a single line in the file and still
    // reads as two.
    mgr.ParseConfig(std::string(kRequired) +
                    "showBBS = TRUE\nReviewUI = 7\nadPlatform = net\nsmallPackage = 1\n"
                    "ReviewModelMale = a\\nb\n");
    EXPECT_EQ(mgr.GetName(), "Other");
    EXPECT_EQ(mgr.GetID(), PlatformID::E_UC);
    // The text says "1" here and "true" for setAccessToken; both spellings switch a flag on.
    EXPECT_TRUE(mgr.IsUse3rdUserSystem());
    EXPECT_FALSE(mgr.IsShowCustomService());
    EXPECT_TRUE(mgr.IsSetAccessToken());
    EXPECT_EQ(mgr.GetLoginUrl(), "http://127.0.0.1:1/home/Code");
    EXPECT_FALSE(mgr.IsShowBbsBtn());  // only "true" or "1" count
    EXPECT_EQ(mgr.GetReviewUiType(), 7);
    EXPECT_EQ(mgr.GetAdPlatform(), "net");
    EXPECT_TRUE(mgr.IsSmallPackage());
    EXPECT_EQ(mgr.GetReviewModelMale(), "a\nb");
}

TEST(PlatformConfig, MissingRequiredKeyKeepsDefaultsWithOneWarning) {
    engine::log::Capture capture;
    QxPlatformDataMgr mgr;
    // A domain set to nothing is ignored and the settings' domain stays; keys after it count.
    mgr.ParseConfig("name = Other\ndomain =\nshowBBS = 1\n");
    EXPECT_EQ(mgr.GetName(), "Other");
    EXPECT_EQ(mgr.GetLoginUrl(), core::QxSettings::Get("PlatformDomain") + "/home/Code");
    EXPECT_TRUE(mgr.IsShowBbsBtn());
    EXPECT_EQ(mgr.GetID(), PlatformID::E_VELMOR);
    // Several required keys are absent, among them id and 3rdUserSystem, but the whole parse gives
    // a single warning, not one for each key.
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 1u);
    EXPECT_TRUE(capture.Contains(engine::log::Level::Warning, "3rdUserSystem"));
    EXPECT_FALSE(capture.Contains(engine::log::Level::Warning, "domain"));  // not required
}

TEST(PlatformConfig, MalformedNumberReadsAsZero) {
    QxPlatformDataMgr mgr;
    mgr.ParseConfig(std::string(kRequired) + "ReviewUI = 7x\n");
    // The number must fill the whole value: "7x" gives 0, not the leading 7.
    EXPECT_EQ(mgr.GetReviewUiType(), 0);
}

TEST(PlatformConfig, LogoutChannelListSplitsAtCommas) {
    QxPlatformDataMgr mgr;
    mgr.ParseConfig(std::string(kRequired) + "notExistLogoutChannel = a,,b, c\n");
    // Empty pieces are dropped but spaces are kept, so "a,,b, c" gives three entries and the last
    // is " c", which does not equal a channel called "c".
    EXPECT_EQ(mgr.info().m_notExistLogoutChannelList, (std::vector<std::string>{"a", "b", " c"}));
    // Off the device the sub-channel id is "null", which is not in the list.
    EXPECT_TRUE(mgr.IsExistLogout());
    // The list now contains the id that is reported off the device, so the same manager says that
    // logout does not exist.
    mgr.ParseConfig(std::string(kRequired) + "notExistLogoutChannel = null\n");
    EXPECT_FALSE(mgr.IsExistLogout());
}

TEST(PlatformConfig, LocaleGoesThroughThePreferences) {
    std::map<std::string, std::string> stored;
    // Both functions refer to the local map, while the preferences are static and outlive this
    // test. The reset at the end is therefore required; without it later locale calls would use a
    // destroyed map.
    QxPlatformDataMgr::SetPreferences(
        {[&](const std::string& key) -> std::optional<std::string> {
             auto it = stored.find(key);
             return it == stored.end() ? std::nullopt : std::optional(it->second);
         },
         [&](const std::string& key, const std::string& value) { stored[key] = value; }});
    QxPlatformDataMgr mgr;
    mgr.ReadLanguageLocale();
    // A missing key does not keep the default: "zh_CN" is replaced by empty text.
    EXPECT_EQ(mgr.GetLanguageLocale(), "");
    mgr.SetLanguageLocale("en_US");
    // A second manager shows that the value travelled through the preferences and not through a
    // field of the first.
    QxPlatformDataMgr other;
    other.ReadLanguageLocale();
    EXPECT_EQ(other.GetLanguageLocale(), "en_US");
    EXPECT_EQ(stored["LocaleFlag"], "en_US");
    QxPlatformDataMgr::SetPreferences({});
}

TEST(PlatformConfig, LocaleIsKeptInTheSharedPreferenceStore) {
    const std::filesystem::path data = test_support::UniqueTempDir("qx_locale_");
    std::filesystem::create_directories(data);
    engine::app_paths::SetDataPath(data);
    // An earlier test may have left the store open elsewhere. Closing it makes the next use open
    // one under the data path just set.
    engine::CloseSharedStorage();
    QxPlatformDataMgr::SetPreferences({});
    QxPlatformDataMgr mgr;
    mgr.SetLanguageLocale("fr_FR");
    engine::CloseSharedStorage();  // as a new run would find it
    QxPlatformDataMgr next;
    next.ReadLanguageLocale();
    EXPECT_EQ(next.GetLanguageLocale(), "fr_FR");
    ASSERT_NE(engine::SharedStorage(), nullptr);
    EXPECT_EQ(engine::SharedStorage()->GetString("LocaleFlag"), "fr_FR");
    // The store is closed and the path reset before the folder is deleted, so no open file or
    // setting still refers to it.
    engine::CloseSharedStorage();
    engine::app_paths::SetDataPath({});
    std::filesystem::remove_all(data);
}

// One input text with the values expected from it. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct FileCase {
    const char* name;
    const char* text;
    platform::PlatformFileValues expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileCase. Failures then show the case name.
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class PlatformFileLines : public testing::TestWithParam<FileCase> {};

TEST_P(PlatformFileLines, Reads) {
    EXPECT_EQ(platform::ReadPlatformFile(GetParam().text), GetParam().expected);
}

// A lone carriage return ends a line just as "\n" does, and a line without a key, a value or an
// equals sign adds nothing. In the byte order mark case "\xBF" may stand directly before "name"
// because n is no hex digit; a key starting with a to f would be taken into the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformFileLines,
    testing::Values(FileCase{"ByteOrderMarkDropped", "\xEF\xBB\xBFname=a", {{"name", "a"}}},
                    FileCase{"CommentWithKey", "//name = a\nid=2", {{"id", "2"}}},
                    FileCase{"LeadingControlBytes", "\t\t name = a \r\n", {{"name", "a"}}},
                    FileCase{"CarriageReturnEndsLine", "a=1\rb=2", {{"a", "1"}, {"b", "2"}}},
                    FileCase{"SplitAtFirstEquals", "a = b=c", {{"a", "b=c"}}},
                    FileCase{"EmptySidesIgnored", "=1\na=\nnoequals", {}},
                    FileCase{"LastValueWins", "a=1\na=2", {{"a", "2"}}},
                    FileCase{"EscapedLineBreak", "a=x\\ny", {{"a", "x\ny"}}}),
    [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

}  // namespace
