// The type model: the key order over every type present, key lookups, and the class checks of the
// generic Serialize and Deserialize entries.
#include <gtest/gtest.h>

#include <algorithm>

#include "protocol_catalogue/messages/battle/teams.h"
#include "protocol_catalogue/messages/cards_pets/card_branch_skill.h"
#include "protocol_catalogue/messages/commerce_events/activities.h"
#include "protocol_catalogue/messages/commerce_events/shops.h"
#include "protocol_catalogue/messages/commerce_events/zodiac_theme_events.h"
#include "protocol_catalogue/messages/login_server/activity_settings.h"
#include "protocol_catalogue/messages/social/alliance_activities.h"
#include "protocol_catalogue/schema/cards_items.h"
#include "protocol_catalogue/schema/login_road.h"
#include "protocol_catalogue/schema/shared_records.h"
#include "protocol_catalogue_common.h"

namespace {

using namespace protocol;
using Bytes = std::vector<std::uint8_t>;

// Lowers ASCII letters only, so the result does not depend on the locale and digits and other
// characters keep their place in the order.
std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

const CmdSerializer& Model() {
    return CmdSerializer::Instance();
}

int Key(std::string_view name) {
    return CmdSerializer::Schema().FindKey(name);
}

// Comparing neighbours is enough to prove the whole order. Because the comparison is strict, it
// also shows that no two order names are equal once case is ignored.
TEST(TypeModel, KeysFollowTheCaseInsensitiveNameOrder) {
    const auto& types = CmdSerializer::Schema().types;
    ASSERT_EQ(types.size(), static_cast<std::size_t>(CmdSerializer::kTypeCount));
    for (std::size_t i = 1; i < types.size(); ++i) {
        EXPECT_LT(Folded(types[i - 1].orderName), Folded(types[i].orderName))
            << types[i - 1].name << " must sort before " << types[i].name;
    }
}

TEST(TypeModel, NestedClassComesRightAfterItsOuterClass) {
    int outer = Key("GetActivityListSC");
    // Stops here if the class is missing: with a key of -1, outer + 1 would be 0, the valid key of
    // another type.
    ASSERT_GE(outer, 0);
    // A nested class can be looked up by its own name or by the dotted name with its outer class,
    // and both agree with the lookup by typeid.
    EXPECT_EQ(Key("activeAdOrder"), outer + 1);
    EXPECT_EQ(Key("GetActivityListSC.activeAdOrder"), outer + 1);
    EXPECT_EQ(Model().GetKeyImpl(&typeid(GetActivityListSC::activeAdOrder)), outer + 1);
}

TEST(TypeModel, OrderRuleCases) {
    // A prefix sorts first, case is ignored, digits sort before letters.
    EXPECT_LT(Key("Ability"), Key("AbilityFix"));
    // The names first differ after "Abilit", where i sorts before y.
    EXPECT_LT(Key("Abilities"), Key("Ability"));
    EXPECT_LT(Key("AutoRegisterWSC"), Key("battleAttributeAdd"));
    // A plain byte comparison would put the capital B of Buff first; with case ignored, the second
    // letters decide, a before u.
    EXPECT_LT(Key("battleAttributeAdd"), Key("Buff"));
    EXPECT_LT(Key("legendQuest"), Key("LoginCS"));
}

// The lookup returns -1 for a type outside the table, including a list of a type that is in it,
// and for a null pointer.
TEST(TypeModel, GetKeyImplFindsEveryTypeAndNothingElse) {
    const auto& schema = CmdSerializer::Schema();
    EXPECT_EQ(Model().GetKeyImpl(&typeid(Abilities)), Key("Abilities"));
    EXPECT_EQ(Model().GetKeyImpl(&typeid(ItemMsg)), Key("ItemMsg"));
    EXPECT_EQ(Model().GetKeyImpl(&typeid(ActionType)), Key("ActionType"));
    EXPECT_EQ(Model().GetKeyImpl(&typeid(std::int32_t)), -1);
    EXPECT_EQ(Model().GetKeyImpl(&typeid(std::vector<ItemMsg>)), -1);
    EXPECT_EQ(Model().GetKeyImpl(nullptr), -1);
    EXPECT_EQ(schema.type(Key("Card")).fields.size(), 73u);
    EXPECT_EQ(schema.type(Key("Card")).sourceFile, "protocol/schema/cards_items.proto");
}

TEST(TypeModel, AnchorKeysOfTheCompleteCatalogue) {
    // A type added or lost moves every key after it, so the count is part of the anchor.
    ASSERT_EQ(CmdSerializer::kTypeCount, 1149);
    // The key 417 of activeAdOrder shows that a nested type is ordered under its outer class: by
    // its own name it would stand among the first entries. The last anchor, 1148, is one less than
    // the count, so the list covers both ends of the table.
    const std::pair<int, const char*> anchors[] = {{0, "Abilities"},
                                                   {1, "Ability"},
                                                   {2, "AbilityFix"},
                                                   {11, "ActionType"},
                                                   {38, "Alliancelog"},
                                                   {39, "AllianceLogListSC"},
                                                   {52, "AllianceTecItem"},
                                                   {53, "AllianceTecItem0"},
                                                   {90, "AutoRegisterWSC"},
                                                   {104, "battleAttributeAdd"},
                                                   {105, "BattleRecord"},
                                                   {138, "Card"},
                                                   {324, "EComOpType"},
                                                   {358, "ErrSC"},
                                                   {416, "GetActivityListSC"},
                                                   {417, "activeAdOrder"},
                                                   {418, "GetActivityListWCS"},
                                                   {656, "ItemMsg"},
                                                   {671, "LoginCS"},
                                                   {673, "LoginWCS"},
                                                   {674, "LoginWSC"},
                                                   {749, "PlayerSceneInfo"},
                                                   {771, "PVPLoginCS"},
                                                   {927, "ServerItem"},
                                                   {930, "ServerSection"},
                                                   {1023, "Team2PSyncFormation"},
                                                   {1024, "TeamAcceptInvitedCS"},
                                                   {1146, "ZodiacShopSC"},
                                                   {1147, "ZqflDisposerInfoSC"},
                                                   {1148, "ZSkillUpgradeCS"}};
    for (const auto& [key, name] : anchors) {
        EXPECT_EQ(Key(name), key) << name;
    }
}

// Tries a key below the table, the first one past its end and one far beyond. Serialize must
// neither throw nor write, and Deserialize must return an empty value and leave the reader where
// it was.
TEST(TypeModel, KeysOutsideTheTableDoNothing) {
    for (int key : {-1, CmdSerializer::kTypeCount, 100000}) {
        wire::Writer writer;
        EXPECT_NO_THROW(Model().Serialize(key, std::any(std::make_shared<ItemMsg>()), writer));
        EXPECT_EQ(writer.size(), 0u);
        Bytes bytes = {0x08, 0x05};
        wire::Reader reader(bytes);
        EXPECT_FALSE(Model().Deserialize(key, {}, reader).has_value());
        // The byte 0x08 is the key of field 1 as a varint, so reading 1 here shows that the reader
        // still stands at the start.
        EXPECT_EQ(reader.ReadFieldHeader(), 1u);  // nothing consumed
    }
}

// Returns the kind of the error thrown by Serialize and also checks that the refused value left no
// bytes in the writer.
wire::ErrorKind SerializeFailure(int key, const std::any& value) {
    wire::Writer writer;
    try {
        Model().Serialize(key, value, writer);
    } catch (const wire::WireError& e) {
        EXPECT_EQ(writer.size(), 0u);
        return e.kind();
    }
    ADD_FAILURE() << "no error";
    // Reached only when nothing was thrown. The failure is already recorded, and no caller in this
    // file expects Truncated, so the comparison there fails as well.
    return wire::ErrorKind::Truncated;
}

// An empty value and a null record pointer both count as Null, while a value of the wrong type is
// InvalidCast. An enumeration key accepts the enumeration itself or an int32, but the number must
// be a declared member, so 0 for ActionType is an Enum error.
TEST(TypeModel, SerializeChecksTheValueAgainstTheKey) {
    EXPECT_EQ(SerializeFailure(Key("Card"), std::any(std::make_shared<ItemMsg>())),
              wire::ErrorKind::InvalidCast);
    EXPECT_EQ(SerializeFailure(Key("Card"), std::any()), wire::ErrorKind::Null);
    EXPECT_EQ(SerializeFailure(Key("Card"), std::any(std::shared_ptr<Card>())),
              wire::ErrorKind::Null);
    EXPECT_EQ(SerializeFailure(Key("ActionType"), std::any()), wire::ErrorKind::Null);
    EXPECT_EQ(SerializeFailure(Key("ActionType"), std::any(std::string("3"))),
              wire::ErrorKind::InvalidCast);
    EXPECT_EQ(SerializeFailure(Key("ActionType"), std::any(std::int32_t{0})),
              wire::ErrorKind::Enum);

    wire::Writer writer;
    Model().Serialize(Key("ActionType"), std::any(ActionType::GET_HATCH), writer);
    Model().Serialize(Key("EComOpType"), std::any(std::int32_t{0}), writer);
    // An enumeration is written as field 1, a varint, and the second call appends to the first: 08
    // 03 for GET_HATCH, then 08 00. The zero is written out, not skipped.
    EXPECT_EQ(writer.Finish(), (Bytes{0x08, 0x03, 0x08, 0x00}));
}

// With no record given, Deserialize makes one, and members absent from the bytes keep their
// initial values. With a record given, it fills that same object: itemId becomes 5 from the bytes
// while the itemCount of 4 set beforehand stays.
TEST(TypeModel, DeserializeFillsTheGivenRecordOrANewOne) {
    Bytes bytes = {0x08, 0x05};
    {
        wire::Reader reader(bytes);
        auto made = std::any_cast<std::shared_ptr<ItemMsg>>(
            Model().Deserialize(Key("ItemMsg"), {}, reader));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->itemId(), 5);
        EXPECT_EQ(made->itemCount(), 0);
    }
    {
        auto given = std::make_shared<ItemMsg>();
        given->set_itemCount(4);
        wire::Reader reader(bytes);
        auto got = std::any_cast<std::shared_ptr<ItemMsg>>(
            Model().Deserialize(Key("ItemMsg"), std::any(given), reader));
        // Compares the pointers, so an equal copy would not pass.
        EXPECT_EQ(got, given);
        EXPECT_EQ(given->itemId(), 5);
        EXPECT_EQ(given->itemCount(), 4);
    }
    {
        wire::Reader reader(bytes);
        // A record of another class than the key names is refused with an error, not replaced by a
        // new one.
        EXPECT_THROW(
            Model().Deserialize(Key("ItemMsg"), std::any(std::make_shared<Card>()), reader),
            wire::WireError);
    }
}

TEST(TypeModel, DeserializeReadsOneEnumerationValue) {
    Bytes three = {0x08, 0x03};
    wire::Reader reader(three);
    // For an enumeration the caller reads the field header first and Deserialize takes just the
    // value after it. A record is different: the tests above pass a reader that still stands
    // before its first header.
    ASSERT_EQ(reader.ReadFieldHeader(), 1u);
    EXPECT_EQ(std::any_cast<EComOpType>(Model().Deserialize(Key("EComOpType"), {}, reader)),
              EComOpType::REPORT);

    // The number 4 is well formed on the wire but not a member of EComOpType, so the error kind is
    // Enum, and its text must carry the full type name.
    Bytes four = {0x08, 0x04};
    wire::Reader bad(four);
    ASSERT_EQ(bad.ReadFieldHeader(), 1u);
    try {
        Model().Deserialize(Key("EComOpType"), {}, bad);
        // Reached only if the call above returned normally, which would otherwise let the test
        // pass with no error checked.
        ADD_FAILURE() << "no error";
    } catch (const wire::WireError& e) {
        EXPECT_EQ(e.kind(), wire::ErrorKind::Enum);
        EXPECT_NE(std::string(e.what()).find("protocol.EComOpType"), std::string::npos);
    }
}

}  // namespace
