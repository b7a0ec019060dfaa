/*
 * Reads the system clock and converts between whole-second stamps, instants and calendar fields.
 * Differences are plain arithmetic on elapsed seconds, while the clock text and the next-day test
 * go through LocalFields and so depend on the process's time zone.
 */
#include <ctime>
#include <string>

#include "core/utils/qx_utils.h"

namespace core {

namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

// Local calendar fields of an instant in the process's time zone (TZ).
std::tm LocalFields(std::time_t when) {
    std::tm fields{};
    // Fills the caller's own struct, so threads do not share a result buffer.
    localtime_r(&when, &fields);
    return fields;
}

std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

std::string QxUtils::GetCurrTimeStr() {
    auto now = system_clock::now();
    // The remainder keeps only the part within the current second; it is printed without padding,
    // so 7 ms shows as "mill=7".
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm fields = LocalFields(system_clock::to_time_t(now));
    return TwoDigits(fields.tm_hour) + ":" + TwoDigits(fields.tm_min) + ":" +
           TwoDigits(fields.tm_sec) + ", mill=" + std::to_string(millis);
}

int64_t QxUtils::GetTimeStamp() {
    return std::chrono::duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

QxDateTime QxUtils::GetDateTime(int64_t stamp) {
    return QxDateTime(seconds(stamp));
}

std::chrono::seconds QxUtils::GetDifferDataTime(int64_t stamp1, int64_t stamp2) {
    auto a = std::chrono::time_point_cast<seconds>(GetDateTime(stamp1));
    auto b = std::chrono::time_point_cast<seconds>(GetDateTime(stamp2));
    return a > b ? a - b : b - a;
}

int QxUtils::GetDifferDay(int64_t stamp1, int64_t stamp2) {
    // Counts full blocks of 86400 seconds, not calendar days: 23:59 to 00:01 gives 0, though
    // IsNextDay is true for it.
    return static_cast<int>(GetDifferDataTime(stamp1, stamp2).count() / 86400);
}

bool QxUtils::IsNextDay(int64_t stamp1, int64_t stamp2) {
    if (stamp2 <= stamp1) {
        return false;
    }
    std::tm first = LocalFields(static_cast<std::time_t>(stamp1));
    std::tm second = LocalFields(static_cast<std::time_t>(stamp2));
    // The year decides first because tm_yday starts again at 0 on January 1.
    if (second.tm_year != first.tm_year) {
        return second.tm_year > first.tm_year;
    }
    return second.tm_yday > first.tm_yday;
}

double QxUtils::ConvertDateTimeInt(QxDateTime time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

QxDateTime QxUtils::ConvertIntDatetime(double seconds_since_epoch, int zone_hours) {
    // An input of 0 with zone 8 gives 08:00 on the first day; only zone 0 undoes
    // ConvertDateTimeInt.
    auto offset =
        std::chrono::duration<double>(seconds_since_epoch) + std::chrono::hours(zone_hours);
    return QxDateTime(std::chrono::duration_cast<system_clock::duration>(offset));
}

}  // namespace core
