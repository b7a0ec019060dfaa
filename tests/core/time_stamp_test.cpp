/*
 * Checks the time helpers, running those that could depend on the time zone once in each of
 * several zones. The fixture changes TZ for the whole process and puts it back afterwards, so
 * these tests must not run beside others in threads. Expected local times are built with mktime,
 * independently of the helpers under test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/utils/qx_utils.h"

using namespace core;

namespace {

// Runs the test body under a POSIX time zone and restores the previous one.
class TimeZoneTest : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const char* previous = std::getenv("TZ");
        had_previous_ = previous != nullptr;
        previous_ = had_previous_ ? previous : "";
        setenv("TZ", GetParam(), 1);
        // Makes the C library take up the new TZ value; local time conversions could otherwise
        // keep the old zone.
        tzset();
    }
    void TearDown() override {
        if (had_previous_) {
            setenv("TZ", previous_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // The stamp of a local wall-clock time in the current zone.
    static int64_t LocalStamp(int year, int month, int day, int hour, int minute) {
        std::tm fields{};
        // tm counts years from 1900 and months from 0, so March 2026 becomes 126 and 2.
        fields.tm_year = year - 1900;
        fields.tm_mon = month - 1;
        fields.tm_mday = day;
        fields.tm_hour = hour;
        fields.tm_min = minute;
        // A negative value lets mktime work out whether daylight saving applies.
        fields.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&fields));
    }

  private:
    bool had_previous_ = false;
    std::string previous_;
};

TEST_P(TimeZoneTest, TimeStampIsUnixTimeInEveryZone) {
    // time() reads a coarse clock that can trail the precise one across a second boundary.
    auto now_seconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    int64_t before = now_seconds();
    int64_t stamp = QxUtils::GetTimeStamp();
    int64_t after = now_seconds();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    // The round trip must return the same second in each zone, so a local offset added on one side
    // only would show here.
    EXPECT_EQ(QxUtils::ConvertDateTimeInt(QxUtils::GetDateTime(stamp)), static_cast<double>(stamp));
}

TEST_P(TimeZoneTest, NextDayFollowsTheLocalCalendar) {
    int64_t late = LocalStamp(2026, 3, 10, 23, 30);
    int64_t early_next = LocalStamp(2026, 3, 11, 0, 30);
    int64_t same_day = LocalStamp(2026, 3, 10, 1, 0);
    // Only one hour apart but across midnight, while the pair below is 22.5 hours apart within one
    // day: the calendar date decides, not the elapsed time.
    EXPECT_TRUE(QxUtils::IsNextDay(late, early_next));
    EXPECT_FALSE(QxUtils::IsNextDay(same_day, late));
    EXPECT_FALSE(QxUtils::IsNextDay(early_next, late));
    EXPECT_TRUE(QxUtils::IsNextDay(LocalStamp(2026, 12, 31, 22, 0), LocalStamp(2027, 1, 1, 1, 0)));
}

// POSIX offsets count westwards, so JST-9 is nine hours ahead of UTC and EST5 five behind.
// NPT-5:45 covers an offset that is not a whole hour.
INSTANTIATE_TEST_SUITE_P(Zones, TimeZoneTest, testing::Values("UTC0", "JST-9", "EST5", "NPT-5:45"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // GoogleTest does not accept punctuation such as '-' or ':' in these
                             // names, so NPT-5:45 becomes NPT545.
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

TEST(TimeSpanTest, DifferencesAreAbsolute) {
    EXPECT_EQ(QxUtils::GetDifferDataTime(1000, 400).count(), 600);
    EXPECT_EQ(QxUtils::GetDifferDataTime(400, 1000).count(), 600);
    // One second short of three days counts as 2, since only whole days count.
    EXPECT_EQ(QxUtils::GetDifferDay(0, 86400 * 3 - 1), 2);
    EXPECT_EQ(QxUtils::GetDifferDay(86400 * 3, 0), 3);
    // The second argument is in hours: 2 adds 7200 seconds.
    auto shifted = QxUtils::ConvertIntDatetime(100.0, 2);
    EXPECT_DOUBLE_EQ(QxUtils::ConvertDateTimeInt(shifted), 100.0 + 7200.0);
}

TEST(TimeTextTest, ShowsTheLocalTimeOfDay) {
    std::string text = QxUtils::GetCurrTimeStr();
    // Eight characters of time plus the seven of ", mill=" make 15, which also keeps the indexing
    // below in range.
    ASSERT_GE(text.size(), 15u);
    EXPECT_EQ(text[2], ':');
    EXPECT_EQ(text[5], ':');
    EXPECT_EQ(text.substr(8, 7), ", mill=");
}

}  // namespace
