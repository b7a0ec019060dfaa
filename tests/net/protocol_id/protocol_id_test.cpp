/*
 * Holds the protocol id table to fixed facts: its size and ends, its value range, which names
 * break the naming pattern and which values have two names. Further tests check the id-to-text
 * lookup and the set of ids exempt from the cipher. NamesByValue regroups the table by number for
 * the tests that work on values, while the others walk the members directly. Adding, renaming or
 * renumbering a member will usually mean updating the expected figures here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/protocol_id/cipher_exempt.h"
#include "net/protocol_id/protocol_id.h"

namespace {

using net::ProtocolId;
using net::ToInt;

// Names under one value keep the order of the member table, because each is appended as the table
// is walked. The expected pairs in the shared-value test depend on that order.
std::map<int32_t, std::vector<std::string>> NamesByValue() {
    std::map<int32_t, std::vector<std::string>> names;
    for (const auto& m : net::ProtocolIdMembers()) {
        names[ToInt(m.id)].emplace_back(m.name);
    }
    return names;
}

// The underscore is part of the suffix, so E_COMPUTER_GO_ONLINE7010 does not count although its
// digits match. The size check also demands some text in front of the suffix.
bool EndsInOwnValue(const net::ProtocolIdMember& m) {
    const std::string suffix = "_" + std::to_string(ToInt(m.id));
    return m.name.size() > suffix.size() && m.name.ends_with(suffix);
}

TEST(ProtocolIdMembers, HaveTheDocumentedShape) {
    const auto members = net::ProtocolIdMembers();
    ASSERT_EQ(members.size(), 678u);
    EXPECT_EQ(members.front().name, "E_NETWORK_FAILED_4");
    EXPECT_EQ(members.back().name, "E_MAX");
    EXPECT_EQ(members[members.size() - 2].name, "E_BRANCH_MAP_2031");

    std::set<std::string_view> names;
    int32_t lowest = INT32_MAX;
    int32_t highest = INT32_MIN;
    int large = 0;
    int lowerCase = 0;
    std::vector<std::string_view> withoutPrefix;
    for (const auto& m : members) {
        names.insert(m.name);
        lowest = std::min(lowest, ToInt(m.id));
        highest = std::max(highest, ToInt(m.id));
        // The comparison adds 0 or 1, so this counts the members with a value of at least 100,000.
        large += ToInt(m.id) >= 100'000;
        lowerCase += std::any_of(m.name.begin(), m.name.end(), [](char c) {
            // islower is undefined for negative values other than EOF, which a plain char can
            // hold; hence the cast.
            return std::islower(static_cast<unsigned char>(c));
        });
        if (!m.name.starts_with("E_")) {
            withoutPrefix.push_back(m.name);
        }
    }
    // The set drops repeats, so the sizes agree only when every name is unique.
    EXPECT_EQ(names.size(), members.size()) << "a name is declared twice";
    EXPECT_EQ(lowest, 4);
    EXPECT_EQ(highest, 5'101'000);
    EXPECT_EQ(large, 195);
    EXPECT_EQ(lowerCase, 35);
    EXPECT_EQ(withoutPrefix, std::vector<std::string_view>{"T_TEST_9001"});
    // Not in numeric order.
    EXPECT_FALSE(std::is_sorted(members.begin(), members.end(), [](const auto& a, const auto& b) {
        return ToInt(a.id) < ToInt(b.id);
    }));
}

TEST(ProtocolIdMembers, OnlyTheTenListedNamesDoNotEndInTheirValue) {
    const std::map<std::string_view, int32_t> expected = {
        {"E_HUNTDETECT_PREVIEW", 2021},     {"E_HUNTDETECT_USEDETECT", 2023},
        {"E_CHARACTER_TITLE_INFO", 2200},   {"E_CHARACTER_TITLE_CHOOSETITLE", 2201},
        {"E_CHARACHTER_CLEAR", 2115},       {"E_CHARACHTER_CLEAR_GIVEUP", 2116},
        {"E_COMPUTER_GO_ONLINE7010", 7010}, {"E_COMPUTER_GO_ONLINEUNLOCK7011", 7011},
        {"E_PLAYEROWNMAPS7012", 7012},      {"E_MAX", 2032},
    };
    std::map<std::string_view, int32_t> found;
    for (const auto& m : net::ProtocolIdMembers()) {
        if (!EndsInOwnValue(m)) {
            found.emplace(m.name, ToInt(m.id));
        }
    }
    EXPECT_EQ(found, expected);
    // E_MAX is 2032, one past the member declared before it, while the highest value is 5,101,000.
    // It is therefore no upper bound for ids, nor a count of them.
    EXPECT_EQ(ToInt(ProtocolId::E_MAX), ToInt(ProtocolId::E_BRANCH_MAP_2031) + 1);
}

// Six pairs among 678 members leave 672 distinct values, so code that goes from a number back to a
// name must expect two answers.
TEST(ProtocolIdMembers, ExactlySixValuesCarryTwoNames) {
    std::map<int32_t, std::vector<std::string>> shared;
    for (auto& [value, names] : NamesByValue()) {
        if (names.size() > 1) {
            shared[value] = names;
        }
    }
    const std::map<int32_t, std::vector<std::string>> expected = {
        {1605, {"E_GET_PLUNDER_RECORD_MSG_1605", "E_RECHARGE_ARENAS_MSG_1605"}},
        {2012, {"E_SceneEnemyUpdateSC_2012", "E_GET_SCENE_ENEMY_UPDATE_2012"}},
        {9001, {"E_RECHARGE_GUILD_MSG_9001", "T_TEST_9001"}},
        {10001, {"E_GET_GAME_SERVER_LIST_10001", "E_REAL_PVP_LOGIN_SERVER_10001"}},
        {251021, {"E_TEAM_RECEIVE_INVITE_251021", "E_TEAM_PVP_RECEIVE_INVITE_251021"}},
        {251039, {"E_DUP_EXIT_251039", "E_DUP_FINISH_INFO_251039"}},
    };
    EXPECT_EQ(shared, expected);
    // Equal enumerators cannot both be case labels in one switch; these checks fix the equality at
    // compile time.
    static_assert(ProtocolId::E_GET_GAME_SERVER_LIST_10001 ==
                  ProtocolId::E_REAL_PVP_LOGIN_SERVER_10001);
    static_assert(ProtocolId::E_SceneEnemyUpdateSC_2012 ==
                  ProtocolId::E_GET_SCENE_ENEMY_UPDATE_2012);
}

TEST(ProtocolIdMembers, TheClientsOwnIdsHaveTheirValues) {
    const std::pair<ProtocolId, int32_t> ids[] = {
        {ProtocolId::E_CHECK_GAME_VERSION_16001, 16001},
        {ProtocolId::E_LOGIN_LOGIN_SERVER_10002, 10002},
        {ProtocolId::E_REGISTER_ACCOUNT_10007, 10007},
        {ProtocolId::E_QUICK_REGISTER_10010, 10010},
        {ProtocolId::E_GET_GAME_SERVER_LIST_10001, 10001},
        {ProtocolId::E_LOGIN_GAME_SERVER_1001, 1001},
        {ProtocolId::E_CREATE_PLAYER_1002, 1002},
        {ProtocolId::E_RELOGIN_1004, 1004},
        {ProtocolId::E_HEART_BEAT_1000, 1000},
        {ProtocolId::E_TCL_LC_ERROR_444444, 444444},
    };
    for (const auto& [id, value] : ids) {
        EXPECT_EQ(ToInt(id), value) << net::ProtocolIdName(id);
    }
}

// pack_names_test.cpp has a different NameCase; the unnamed namespaces keep the two apart if both
// are linked into one program.
struct NameCase {
    int32_t id;
    const char* name;
};

// A shared value gives both names joined by a slash in table order, and a number without a member,
// negative ones included, comes back as plain digits.
TEST(ProtocolIdName, NamesMembersBothNamesOfSharedValuesAndNumbersOtherwise) {
    const NameCase cases[] = {
        {1001, "E_LOGIN_GAME_SERVER_1001"},
        {10001, "E_GET_GAME_SERVER_LIST_10001/E_REAL_PVP_LOGIN_SERVER_10001"},
        {9001, "E_RECHARGE_GUILD_MSG_9001/T_TEST_9001"},
        {2032, "E_MAX"},
        {7010, "E_COMPUTER_GO_ONLINE7010"},
        {4, "E_NETWORK_FAILED_4"},
        {5'101'000, "E_AUCTION_OFF_LINE_5101000"},
        {3, "3"},
        {1008, "1008"},
        {-7, "-7"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(net::ProtocolIdName(c.id), c.name);
    }
    // Every member is found under its own value.
    for (const auto& m : net::ProtocolIdMembers()) {
        // A substring search, since the text for a shared value holds two names: T_TEST_9001 is
        // found behind the slash.
        EXPECT_NE(net::ProtocolIdName(m.id).find(m.name), std::string::npos) << m.name;
    }
}

// Exemption goes by number, so exempting 10001 covers both of its names. The loop tries only
// values that have a member; 1008 and 0 have none and are therefore checked separately.
TEST(CipherExempt, IsTheTwelveIdsByValue) {
    std::set<int32_t> exempt;
    for (const auto& [value, names] : NamesByValue()) {
        if (net::IsCipherExempt(value)) {
            exempt.insert(value);
        }
    }
    EXPECT_EQ(exempt, (std::set<int32_t>{1001, 1004, 5010, 10001, 10002, 10007, 10010, 10111, 16001,
                                         16002, 21000, 5'000'000}));
    EXPECT_TRUE(net::IsCipherExempt(ToInt(ProtocolId::E_REAL_PVP_LOGIN_SERVER_10001)));
    EXPECT_FALSE(net::IsCipherExempt(1008));
    EXPECT_FALSE(net::IsCipherExempt(0));
}

}  // namespace
