/*
 * Checks a decoded game configuration for values the game could not work with and describes what
 * it finds as text. Check runs the passes one after another over the same record, and they append
 * to one shared list of faults, so a single run reports problems from all the tables. An empty
 * list means that no rule was broken. Settings are stored as text, so the passes that need their
 * values split and parse them again. A pass that meets a missing or unreadable setting leaves the
 * report to CheckKeys.
 */
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/qx_parse.h"
#include "data/config_file.h"

namespace data::config_file {

namespace {

// How a setting's text is read. IntList and IntPair are integers separated by semicolons; IntPair
// also needs exactly two of them in rising order.
enum class Form { Int, Float, IntList, IntPair };

// One required setting and the limits on its value. The three flags act on Int and Float only,
// because CheckKeys never sets its zero and negative marks for lists.
struct KeyRule {
    // Compared with mType exactly, including upper and lower case.
    const char* key;
    Form form;
    // Refuses 0 and nothing else.
    bool divisor;           // the game divides by it
    // Refuses negative values only; the 0 is caught by divisor, so a row that sets this must set
    // divisor too. For bossBonusTime, "0" fails as a divisor and "-3" fails here.
    bool positive = false;  // a length of time that must be above 0
    // Refuses values below 0 but lets 0 through.
    bool no_negative = false;
};

// Every tunable the game reads, with its form.
constexpr KeyRule kKeys[] = {
    {"WallHp", Form::Int, false},
    {"DistanceOffset", Form::Float, false, false, true},  // the run's step of distance
    {"ShopEarnGemsNum", Form::Int, false},
    {"InitDistance", Form::Int, false},
    {"InitPowerLv", Form::Int, false},
    {"InitDistanceLv", Form::Int, false},
    {"InitItemId", Form::IntList, false},
    {"BonusCoinMaxNum", Form::IntList, false},
    {"BonusCoinRange", Form::IntPair, false},
    {"MiniValue", Form::Float, false},
    {"EnergyTanks", Form::Int, true},
    {"completeLevelNum", Form::Int, true},
    {"completeLevelBossPoint", Form::Float, false},
    {"lengthOfProgressBar", Form::Float, true},
    {"progressBarDecreasesPerAttack", Form::Float, false},
    {"progressBarAdd", Form::Float, false},
    {"progressBarDecreasesPerSecond", Form::Float, false},
    {"NormalBossHp", Form::Int, true},
    {"NormalBossAct", Form::Int, false},
    {"bossAttackInterval", Form::Float, true},
    {"overAttackLineAddTime", Form::Float, true},
    {"bossFirstAttackDelayTime", Form::Float, false},
    {"bossHpToWakeUp", Form::Float, false},
    {"BigBossHp", Form::Int, true},
    {"BigBossAct", Form::Int, false},
    {"BigBossBonusTime", Form::Int, false},
    {"bossBonusTime", Form::Int, true, true},
    {"boxBonusTime", Form::Int, true, true},
    {"PlayerHp", Form::Int, true},
    {"PlayerAct", Form::Int, false},
    {"npcAttackInterval", Form::Float, true},
};

// Succeeds only when the whole text is one number: "12" passes, while "12a", " 12", "+12" and ""
// fail, as does an integer too large for T. After a failure `out` may hold its old value or, for
// "12a", the 12 read so far, so callers must test the result before they trust it.
template <class T>
bool Parse(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// Gives one piece more than there are semicolons and keeps empty ones: "5;;7" becomes "5", "" and
// "7", and an empty text becomes one empty piece. The result therefore always has a front and a
// back. The pieces are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (true) {
        size_t at = text.find(';');
        // When no semicolon is left, `at` is npos and substr takes the whole rest as the last
        // piece.
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return pieces;
        }
        text.remove_prefix(at + 1);
    }
}

// Names a row by its position counted from 0, so the third level is "mLevelInfoList[2]".
std::string Row(const char* table, size_t index) {
    return std::string(table) + "[" + std::to_string(index) + "]";
}

// Treats an unset text as an empty one. The empty string is static because the function returns a
// reference, which would dangle with a local.
const std::string& Text(const std::optional<std::string>& text) {
    static const std::string empty;
    return text ? *text : empty;
}

// Checks the level list row by row; a list that is too short is reported and its rows are still
// checked.
void CheckLevels(const LocalDataProto::QxLocalGameInfo& info, std::vector<std::string>& faults) {
    const auto& levels = info.mLevelInfoList();
    if (levels.size() < 5) {
        faults.push_back("mLevelInfoList: needs at least 5 levels for the level strip, has " +
                         std::to_string(levels.size()));
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& level = *levels[i];
        const std::string row = Row("mLevelInfoList", i);
        // Levels are numbered from 1 without gaps, in list order: the row at index 2 must have mLv
        // 3. One row inserted in the middle makes all rows after it report unless they are
        // renumbered.
        if (level.mLv() != static_cast<int32_t>(i + 1)) {
            faults.push_back(row + ".mLv: is " + std::to_string(level.mLv()) +
                             ", its position says " + std::to_string(i + 1));
        }
        if (level.mRoadDataList().empty()) {
            faults.push_back(row + ".mRoadDataList: no road pieces");
        }
        for (size_t r = 0; r < level.mRoadDataList().size(); ++r) {
            const auto& piece = *level.mRoadDataList()[r];
            const std::string at = row + ".mRoadDataList[" + std::to_string(r) + "]";
            if (Text(piece.mRoadName()).empty()) {
                faults.push_back(at + ".mRoadName: empty");
            }
            if (piece.mRoadLen() <= 0) {
                faults.push_back(at + ".mRoadLen: must be above 0");
            }
        }
        // A speed of 0 is accepted.
        if (level.mSpeed() < 0.0f) {
            faults.push_back(row + ".mSpeed: negative");
        }
    }
}

// Walks the rules, not the settings, so a required key that is absent gets reported, while a
// setting that no rule names passes without remark.
void CheckKeys(const LocalDataProto::QxLocalGameInfo& info, std::vector<std::string>& faults) {
    for (const KeyRule& rule : kKeys) {
        const LocalDataProto::QxLocalSetting* found = nullptr;
        size_t index = 0;
        for (size_t i = 0; i < info.mSettingInfoList().size(); ++i) {
            // The first row of a key is the one checked, as in SettingOf, so both speak of the
            // same row when a key occurs twice.
            if (Text(info.mSettingInfoList()[i]->mType()) == rule.key) {
                found = info.mSettingInfoList()[i];
                index = i;
                break;
            }
        }
        // A missing key has no row to point at, so its fault names the key in place of an index.
        const std::string name = std::string("mSettingInfoList[\"") + rule.key + "\"]";
        if (found == nullptr) {
            faults.push_back(name + ": missing");
            continue;
        }
        const std::string at = Row("mSettingInfoList", index) + ".mContent (" + rule.key + ")";
        const std::string& text = Text(found->mContent());
        bool ok = true;
        bool zero = false;
        bool negative = false;
        if (rule.form == Form::Int) {
            int32_t v = 0;
            ok = Parse(text, v);
            // An unreadable text usually leaves v at 0 and so sets this mark as well; the chain
            // below therefore has to test `ok` first.
            zero = v == 0;
            negative = v < 0;
        } else if (rule.form == Form::Float) {
            float v = 0;
            ok = Parse(text, v);
            zero = v == 0.0f;
            negative = v < 0.0f;
        } else {
            std::vector<int32_t> values;
            for (std::string_view piece : Split(text)) {
                int32_t v = 0;
                // Once one piece fails, `ok` stays false and the later pieces are not parsed; they
                // go in as 0, which does no harm because the values are used only when `ok` holds.
                ok = ok && Parse(piece, v);
                values.push_back(v);
            }
            // "10;50" passes; "50;10", "10;10" and "10" do not. The fault is added here and `ok`
            // stays true, so the chain below adds no second one for the same text.
            if (ok && rule.form == Form::IntPair &&
                (values.size() != 2 || values[0] >= values[1])) {
                faults.push_back(at + ": needs two integers, lower below upper");
            }
        }
        // At most one fault comes from this chain. For EnergyTanks, "abc" is reported as
        // unreadable and not also as a zero divisor.
        if (!ok) {
            faults.push_back(at + ": \"" + text + "\" does not parse");
        } else if (rule.divisor && zero) {
            faults.push_back(at + ": must not be 0 (the game divides by it)");
        } else if (rule.positive && negative) {
            faults.push_back(at + ": must be above 0 (seconds)");
        } else if (rule.no_negative && negative) {
            faults.push_back(at + ": must not be negative");
        }
    }
}

// Checks the tables whose rows stand on their own. An empty upgrade or unlock-price list is
// reported once here, and the loops over it further down then do nothing.
void CheckTables(const LocalDataProto::QxLocalGameInfo& info, std::vector<std::string>& faults) {
    if (info.mLevelDistanceList().empty()) {
        faults.push_back("mLevelDistanceList: needs at least one upgrade row");
    }
    if (info.mUnLockPriceList().empty()) {
        faults.push_back("mUnLockPriceList: needs at least one unlock-price row");
    }
    for (size_t i = 0; i < info.mAttackPointInfoList().size(); ++i) {
        const auto& model = *info.mAttackPointInfoList()[i];
        const std::string row = Row("mAttackPointInfoList", i);
        if (Text(model.mModelName()).empty()) {
            faults.push_back(row + ".mModelName: empty");
        }
        if (model.mAttackInfoList().empty()) {
            faults.push_back(row + ".mAttackInfoList: no attack rows");
        }
        for (size_t a = 0; a < model.mAttackInfoList().size(); ++a) {
            // The delay must be strictly positive, so 0 is a fault as well.
            if (model.mAttackInfoList()[a]->mDelayTime() <= 0.0f) {
                faults.push_back(row + ".mAttackInfoList[" + std::to_string(a) +
                                 "].mDelayTime: must be above 0");
            }
        }
    }
    for (size_t i = 0; i < info.mPassRewardInfoList().size(); ++i) {
        // The sum is kept in 64 bits so that many large weights do not overflow it. A row without
        // rewards sums to 0 and is reported too.
        int64_t total = 0;
        for (const auto& reward : info.mPassRewardInfoList()[i]->mRewardIdList()) {
            total += reward->mWeight();
        }
        if (total <= 0) {
            faults.push_back(Row("mPassRewardInfoList", i) +
                             ".mRewardIdList: the weights must add up to more than 0");
        }
    }
    for (size_t i = 0; i < info.mLevelDistanceList().size(); ++i) {
        const auto& row = *info.mLevelDistanceList()[i];
        // A price of 0 is allowed.
        if (row.mUnLockNum() < 0) {
            faults.push_back(Row("mLevelDistanceList", i) + ".mUnLockNum: a negative price");
        }
        // An unreadable colour would be drawn black.
        if (!core::parse::IsColor(Text(row.mColor()))) {
            faults.push_back(Row("mLevelDistanceList", i) + ".mColor: \"" + Text(row.mColor()) +
                             "\" is no colour (three numbers: red, green, blue)");
        }
    }
    for (size_t i = 0; i < info.mUnLockPriceList().size(); ++i) {
        if (info.mUnLockPriceList()[i]->mNeedUnlockItemId() < 0) {
            faults.push_back(Row("mUnLockPriceList", i) + ".mNeedUnlockItemId: a negative price");
        }
    }
    // The sum alone would hide a negative weight: 10 and -3 add up to 7 and pass the test above,
    // so the weights are also looked at one by one.
    for (size_t i = 0; i < info.mPassRewardInfoList().size(); ++i) {
        const auto& rewards = info.mPassRewardInfoList()[i]->mRewardIdList();
        for (size_t r = 0; r < rewards.size(); ++r) {
            if (rewards[r]->mWeight() < 0) {
                faults.push_back(Row("mPassRewardInfoList", i) + ".mRewardIdList[" +
                                 std::to_string(r) + "].mWeight: negative");
            }
        }
    }
}

// The shop row of `id`, or nullptr.
const LocalDataProto::QxLocalShopItemInfo* ShopItem(const LocalDataProto::QxLocalGameInfo& info,
                                                    int32_t id) {
    // With repeated ids the first row is returned; CheckShop reports the repeats. The pointer
    // refers to a row of `info` and is good only as long as that record.
    for (const auto& item : info.mShopItemInfoList()) {
        if (item->mItemId() == id) {
            return item;
        }
    }
    return nullptr;
}

// The row and content of the setting `key`, or nothing.
std::optional<std::pair<size_t, std::string>> SettingOf(const LocalDataProto::QxLocalGameInfo& info,
                                                        std::string_view key) {
    for (size_t i = 0; i < info.mSettingInfoList().size(); ++i) {
        if (Text(info.mSettingInfoList()[i]->mType()) == key) {
            // The content is copied into the pair, so the caller can split it into views as long
            // as it keeps the returned value.
            return std::pair(i, Text(info.mSettingInfoList()[i]->mContent()));
        }
    }
    return std::nullopt;
}

// Checks the shop rows themselves; the two passes after it look up ids in this table.
void CheckShop(const LocalDataProto::QxLocalGameInfo& info, std::vector<std::string>& faults) {
    const auto& items = info.mShopItemInfoList();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = *items[i];
        const std::string row = Row("mShopItemInfoList", i);
        if (item.mItemId() <= 0) {
            faults.push_back(row + ".mItemId: must be above 0");
        }
        // Comparing with earlier rows only, and stopping at the first match, gives one fault for
        // each repeat. If rows 0, 1 and 2 share an id, rows 1 and 2 both name row 0 and row 0 is
        // not reported.
        for (size_t j = 0; j < i; ++j) {
            if (items[j]->mItemId() == item.mItemId()) {
                faults.push_back(row + ".mItemId: " + std::to_string(item.mItemId()) + " repeats " +
                                 Row("mShopItemInfoList", j));
                break;
            }
        }
        if (item.mItemType() == LocalDataProto::ItemType::None) {
            faults.push_back(row + ".mItemType: None fills no slot");
        }
        if (item.mChestDraw() != 0 && item.mChestDraw() != 1) {
            faults.push_back(row + ".mChestDraw: must be 0 or 1");
        }
    }
}

// Every starting item is a shop item, and together they equip a weapon, a skin and a cap.
void CheckStartingItems(const LocalDataProto::QxLocalGameInfo& info,
                        std::vector<std::string>& faults) {
    const auto setting = SettingOf(info, "InitItemId");
    if (!setting) {
        return;  // reported as a missing key
    }
    const std::string name = "mSettingInfoList[\"InitItemId\"]";
    bool weapon = false;
    bool skin = false;
    bool cap = false;
    // The pieces point into `setting`, which lives until the function ends.
    for (std::string_view piece : Split(setting->second)) {
        int32_t id = 0;
        // A piece that is no number and a number without a shop row take the same path and get the
        // same fault, which quotes the piece as written.
        const auto* item = Parse(piece, id) ? ShopItem(info, id) : nullptr;
        if (item == nullptr) {
            faults.push_back(name + ": \"" + std::string(piece) +
                             "\" names no row of mShopItemInfoList");
            continue;
        }
        // The marks only ever turn on, so the order of the items does not matter and several items
        // of one kind are fine.
        weapon = weapon || item->mItemType() == LocalDataProto::ItemType::Weapon;
        skin = skin || item->mItemType() == LocalDataProto::ItemType::Skin;
        cap = cap || item->mItemType() == LocalDataProto::ItemType::Cap;
    }
    // A separate fault is added for each kind that is missing, so an empty setting yields three of
    // them besides the one for its empty piece.
    for (auto [has, kind] :
         {std::pair(weapon, "Weapon"), std::pair(skin, "Skin"), std::pair(cap, "Cap")}) {
        if (!has) {
            faults.push_back(name + ": no " + std::string(kind) +
                             " among the starting items, so a new player has none equipped");
        }
    }
}

// Checks the level ranges in which shop items unlock: both ends in order, a known item, and no
// level claimed by two ranges.
void CheckItemUnlocks(const LocalDataProto::QxLocalGameInfo& info,
                      std::vector<std::string>& faults) {
    const auto& ranges = info.mLevelItemInfoList();
    for (size_t i = 0; i < ranges.size(); ++i) {
        const auto& range = *ranges[i];
        const std::string row = Row("mLevelItemInfoList", i);
        if (range.mMinLevel() < 1) {
            faults.push_back(row + ".mMinLevel: must be a level, 1 or above");
        }
        // Both ends belong to the range, so a range of one level, such as 4..4, is valid.
        if (range.mMaxLevel() < range.mMinLevel()) {
            faults.push_back(row + ".mMaxLevel: " + std::to_string(range.mMaxLevel()) +
                             " ends before the range starts at " +
                             std::to_string(range.mMinLevel()));
        }
        if (ShopItem(info, range.mItemId()) == nullptr) {
            faults.push_back(row + ".mItemId: " + std::to_string(range.mItemId()) +
                             " names no row of mShopItemInfoList");
        }
        for (size_t j = 0; j < i; ++j) {
            const auto& other = *ranges[j];
            // Two ranges overlap when each starts no later than the other ends. 1..5 and 5..8
            // share level 5 and are reported, while 1..4 and 5..8 are not. Only the first
            // overlapping row is named.
            if (range.mMinLevel() <= other.mMaxLevel() && other.mMinLevel() <= range.mMaxLevel()) {
                faults.push_back(row + ".mMinLevel: the range " +
                                 std::to_string(range.mMinLevel()) + ".." +
                                 std::to_string(range.mMaxLevel()) + " overlaps " +
                                 Row("mLevelItemInfoList", j));
                break;
            }
        }
    }
}

// The chest prizes: a draw past the list, or at a 0 entry, takes the last prize.
void CheckChestPrizes(const LocalDataProto::QxLocalGameInfo& info,
                      std::vector<std::string>& faults) {
    if (const auto prizes = SettingOf(info, "BonusCoinMaxNum")) {
        const std::string at =
            Row("mSettingInfoList", prizes->first) + ".mContent (BonusCoinMaxNum)";
        std::vector<int32_t> values;
        for (std::string_view piece : Split(prizes->second)) {
            int32_t v = 0;
            if (!Parse(piece, v)) {
                return;  // reported as a key that does not parse
            }
            values.push_back(v);
        }
        // A negative prize anywhere is reported ahead of a last prize of 0, so at most one of the
        // two faults appears.
        if (std::any_of(values.begin(), values.end(), [](int32_t v) { return v < 0; })) {
            faults.push_back(at + ": a negative prize");
        } else if (values.back() == 0) {
            faults.push_back(at +
                             ": the last prize is 0, so the draws past the list (and every 0 "
                             "entry) win no gems");
        }
    }
    if (const auto range = SettingOf(info, "BonusCoinRange")) {
        int32_t lower = 0;
        // Looking at the lower bound is enough: CheckKeys already demands that it lies below the
        // upper one. An unreadable bound is left to CheckKeys as well.
        if (Parse(Split(range->second).front(), lower) && lower < 0) {
            faults.push_back(Row("mSettingInfoList", range->first) +
                             ".mContent (BonusCoinRange): a negative lower bound");
        }
    }
}

}  // namespace

// Runs the passes in a fixed order, which is also the order of the faults in the result. No pass
// depends on an earlier one having succeeded. The passes dereference the list elements without a
// test, so the lists must not hold null entries.
std::vector<std::string> Check(const LocalDataProto::QxLocalGameInfo& info) {
    std::vector<std::string> faults;
    CheckLevels(info, faults);
    CheckKeys(info, faults);
    CheckTables(info, faults);
    CheckShop(info, faults);
    CheckStartingItems(info, faults);
    CheckItemUnlocks(info, faults);
    CheckChestPrizes(info, faults);
    return faults;
}

}  // namespace data::config_file
