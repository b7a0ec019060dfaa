// Whole-catalogue figures: the type model must hold every class and enumeration of the
// protocol, with the member kinds, presences and declared orders the protocol documents.
// Fails until every message subsystem's schema is in the build.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "protocol_catalogue.h"

namespace {

// What these tests need of one member and one type, read from the runtime's reflection table.
struct MemberView {
    std::string name;
    int number = 0;
    std::string kind;  // int32 int64 uint64 bool float string record enum
    bool repeated = false;
    bool required = false;
};

struct TypeView {
    int key = 0;
    std::string name;
    bool isEnum = false;
    std::vector<MemberView> members;  // in declared order, as the reflection table lists them
};

std::string KindName(protocol::wire::FieldKind kind) {
    using protocol::wire::FieldKind;
    switch (kind) {
        case FieldKind::Message:
            return "record";
        case FieldKind::Enum:
            return "enum";
        default:
            return std::string(protocol::wire::FieldKindName(kind));
    }
}

std::vector<TypeView> LoadCatalogue() {
    using protocol::wire::Presence;
    const auto& schema = protocol::CmdSerializer::Schema();
    std::vector<TypeView> out;
    for (std::size_t key = 0; key < schema.types.size(); ++key) {
        const auto& info = schema.types[key];
        TypeView t;
        t.key = static_cast<int>(key);
        t.name = std::string(info.name);
        t.isEnum = info.isEnum;
        for (const auto& f : info.fields) {
            MemberView m;
            m.name = std::string(f.name);
            m.number = static_cast<int>(f.number);
            m.kind = KindName(f.kind);
            m.repeated = f.presence == Presence::Repeated;
            m.required = f.presence == Presence::Required;
            t.members.push_back(m);
        }
        out.push_back(std::move(t));
    }
    return out;
}

const std::vector<TypeView>& Catalogue() {
    static const std::vector<TypeView> types = LoadCatalogue();
    return types;
}

std::vector<const TypeView*> Classes() {
    std::vector<const TypeView*> out;
    for (const TypeView& t : Catalogue()) {
        if (!t.isEnum) {
            out.push_back(&t);
        }
    }
    return out;
}

const TypeView* Find(const std::string& name) {
    for (const TypeView& t : Catalogue()) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

TEST(CatalogueTotals, HoldsEveryClassAndBothEnumerations) {
    EXPECT_EQ(Catalogue().size(), 1149u);
    EXPECT_EQ(Classes().size(), 1147u);
    std::vector<std::string> enums;
    for (const TypeView& t : Catalogue()) {
        if (t.isEnum) {
            enums.push_back(t.name);
        }
    }
    EXPECT_EQ(enums, (std::vector<std::string>{"ActionType", "EComOpType"}));
}

TEST(CatalogueTotals, KeyTableAnchorRows) {
    const std::vector<std::pair<int, std::string>> anchors = {
        {0, "Abilities"},
        {1, "Ability"},
        {2, "AbilityFix"},
        {11, "ActionType"},
        {38, "Alliancelog"},
        {39, "AllianceLogListSC"},
        {52, "AllianceTecItem"},
        {53, "AllianceTecItem0"},
        {104, "battleAttributeAdd"},
        {105, "BattleRecord"},
        {138, "Card"},
        {324, "EComOpType"},
        {416, "GetActivityListSC"},
        {417, "activeAdOrder"},
        {418, "GetActivityListWCS"},
        {656, "ItemMsg"},
        {1023, "Team2PSyncFormation"},
        {1024, "TeamAcceptInvitedCS"},
        {1146, "ZodiacShopSC"},
        {1147, "ZqflDisposerInfoSC"},
        {1148, "ZSkillUpgradeCS"},
    };
    const std::vector<TypeView>& types = Catalogue();
    for (const auto& [key, name] : anchors) {
        ASSERT_LT(static_cast<size_t>(key), types.size()) << name;
        EXPECT_EQ(types[key].name, name) << "key " << key;
        EXPECT_EQ(types[key].key, key) << name;
    }
}

TEST(CatalogueTotals, MemberKinds) {
    std::map<std::string, int> kinds;
    size_t members = 0;
    for (const TypeView* t : Classes()) {
        members += t->members.size();
        for (const MemberView& m : t->members) {
            ++kinds[(m.repeated ? "repeated " : "") + m.kind];
        }
    }
    EXPECT_EQ(members, 3191u);
    const std::map<std::string, int> expected = {
        {"int32", 1761},         {"int64", 178},
        {"uint64", 6},           {"bool", 185},
        {"float", 83},           {"string", 388},
        {"record", 110},         {"enum", 2},
        {"repeated int32", 88},  {"repeated int64", 20},
        {"repeated string", 17}, {"repeated record", 353},
    };
    EXPECT_EQ(kinds, expected);
}

TEST(CatalogueTotals, PresenceOfSingleMembers) {
    int required = 0;
    int optional = 0;
    // Grouped as the constructor treats them: scalars, strings, records.
    std::map<std::string, int> groups;
    std::map<std::string, int> optionalScalars;
    for (const TypeView* t : Classes()) {
        for (const MemberView& m : t->members) {
            if (m.repeated) {
                ++groups["repeated"];
                continue;
            }
            (m.required ? required : optional)++;
            const std::string group = m.kind == "string"   ? "string"
                                      : m.kind == "record" ? "record"
                                                           : "scalar";
            ++groups[(m.required ? "required " : "optional ") + group];
            if (!m.required && group == "scalar") {
                ++optionalScalars[m.kind];
            }
        }
    }
    EXPECT_EQ(required, 1487);
    EXPECT_EQ(optional, 1226);
    const std::map<std::string, int> expectedGroups = {
        {"required scalar", 1237}, {"optional scalar", 978}, {"optional string", 203},
        {"required string", 185},  {"optional record", 45},  {"required record", 65},
        {"repeated", 478},
    };
    EXPECT_EQ(groups, expectedGroups);
    const std::map<std::string, int> expectedOptional = {
        {"int32", 766}, {"int64", 53}, {"uint64", 1}, {"bool", 92}, {"float", 66}};
    EXPECT_EQ(optionalScalars, expectedOptional);
}

TEST(CatalogueTotals, ClassesWithoutMembersAndTheLargest) {
    int empty = 0;
    const TypeView* largest = nullptr;
    int highestNumber = 0;
    std::string highestIn;
    for (const TypeView* t : Classes()) {
        if (t->members.empty()) {
            ++empty;
        }
        if (!largest || t->members.size() > largest->members.size()) {
            largest = t;
        }
        for (const MemberView& m : t->members) {
            if (m.number > highestNumber) {
                highestNumber = m.number;
                highestIn = t->name;
            }
        }
    }
    EXPECT_EQ(empty, 74);
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->name, "Card");
    EXPECT_EQ(largest->members.size(), 73u);
    EXPECT_EQ(highestNumber, 75);
    EXPECT_EQ(highestIn, "Card");
    for (const char* name : {"LoadGameDataCS", "RegisterSC"}) {
        const TypeView* t = Find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->members.empty()) << name;
    }
}

std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) {
        out.push_back(i);
    }
    return out;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const std::vector<int>& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

TEST(CatalogueTotals, ClassesDeclaredOutOfNumberOrder) {
    const std::map<std::string, std::vector<int>> expected = {
        {"ChatMsg", Join({Range(1, 5), {9}, Range(6, 8), Range(10, 15)})},
        {"FriendFightMsg", Join({{10}, Range(1, 9), {11}})},
        {"ReadyToRingSC", {2, 1, 3, 4}},
        {"RingFightReadyStatus", {1, 3, 2}},
        {"Advertisement", {1, 2, 4, 3}},
        {"ActivityState", Join({Range(1, 4), {6, 7, 5, 8}})},
        {"MallInfoSC", Join({Range(1, 3), {5, 6, 4}, Range(7, 11)})},
        {"ItemLotterySC", {1, 5, 2, 3, 4, 6}},
        {"AllianceInfo", Join({Range(1, 3), {8}, Range(4, 7)})},
        {"ServerItem", Join({Range(1, 6), {8, 7}})},
        {"LoginWCS", Join({{1}, Range(3, 5), {2}, Range(6, 15)})},
        {"RegisterCS", Join({{1, 3, 2}, Range(4, 12)})},
        {"BugleItem", Join({{6}, Range(1, 5)})},
        {"AccountInfo", Join({Range(1, 3), {6, 4, 5}})},
        {"SetActivityWCS", Join({{1, 16}, Range(2, 15), Range(17, 34), {39}})},
    };
    std::map<std::string, std::vector<int>> found;
    for (const TypeView* t : Classes()) {
        std::vector<int> numbers;
        for (const MemberView& m : t->members) {
            numbers.push_back(m.number);
        }
        if (!std::is_sorted(numbers.begin(), numbers.end())) {
            found[t->name] = numbers;
        }
    }
    EXPECT_EQ(found, expected);
}

std::string Suffix(const std::string& name) {
    for (const char* s : {"SyncS", "WCS", "WSC", "CS", "SC"}) {
        const std::string suffix = s;
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return suffix;
        }
    }
    return "none";
}

TEST(CatalogueTotals, DirectionSuffixes) {
    std::map<std::string, int> counts;
    for (const TypeView* t : Classes()) {
        ++counts[Suffix(t->name)];
    }
    const std::map<std::string, int> expected = {{"CS", 407}, {"SC", 433},  {"WCS", 46},
                                                 {"WSC", 45}, {"SyncS", 3}, {"none", 213}};
    EXPECT_EQ(counts, expected);
}

TEST(CatalogueTotals, NamesWithLowerCaseInitial) {
    std::set<std::string> found;
    for (const TypeView* t : Classes()) {
        if (std::islower(static_cast<unsigned char>(t->name[0]))) {
            found.insert(t->name);
        }
    }
    const std::set<std::string> expected = {
        "battleAttributeAdd",     "legendQuest",
        "activeAdOrder",          "cancelSendTaskCS",
        "getLegendQuestRewardCS", "getLegendQuestRewardSC",
        "getSendTaskRewardCS",    "getSendTaskRewardSC",
        "refreshSendTaskCS",      "requestAbilityCS",
        "requestAbilitySC",       "requestSendTaskInfoSC",
        "resetAbilityCS",         "startSendTaskCS",
        "startSendTaskSC",
    };
    EXPECT_EQ(found, expected);
}

}  // namespace
