// The in-memory shape of the record classes: initial values, accessors, fixed lists and the store
// of unknown fields.
#include <gtest/gtest.h>

#include "protocol_catalogue/messages/cards_pets/incubator.h"
#include "protocol_catalogue/messages/commerce_events/activities.h"
#include "protocol_catalogue/schema/cards_items.h"
#include "protocol_catalogue/schema/login_road.h"
#include "protocol_catalogue/schema/shared_records.h"

namespace {

using namespace protocol;

// String members do not all start alike: those of LoginWCS start present and empty, while the
// token of PVPLoginCS starts null.
TEST(RecordClass, NewRecordsHoldTheirInitialValues) {
    LoginWCS login;
    for (const auto* s :
         {&login.account(), &login.password(), &login.platform(), &login.ext(), &login.systemInfo(),
          &login.version(), &login.subPlatform(), &login.locale(), &login.games(),
          &login.adPlatform(), &login.adSubPlatform(), &login.adVersion(), &login.idfa(),
          &login.imei()}) {
        // This has to be an assertion that stops the test, since the next line dereferences the
        // optional.
        ASSERT_TRUE(s->has_value());
        EXPECT_EQ(**s, "");
    }
    EXPECT_FALSE(login.rapid());
    EXPECT_FALSE(PVPLoginCS().token().has_value());

    Card card;
    EXPECT_TRUE(card.equipments().empty());
    EXPECT_TRUE(card.legendQuest().empty());
    EXPECT_TRUE(card.megaInfo().empty());
    EXPECT_EQ(card.abilityFix(), nullptr);
    EXPECT_EQ(card.name(), std::optional<std::string>(""));
    EXPECT_EQ(card.id(), 0);

    EXPECT_TRUE(PlayerSceneInfo().teammates().empty());
    // ActionType has no member 0, yet the field starts at 0, so a new record can hold a value that
    // its enumeration does not declare.
    EXPECT_EQ(IncubatorActionCS().type(), static_cast<ActionType>(0));
}

// Setters do not validate or normalise: a null string stays distinct from an empty one, and an
// undeclared enumeration number is kept.
TEST(RecordClass, SettersStoreValuesUnchanged) {
    LoginSC sc;
    sc.set_sessionId(std::nullopt);
    EXPECT_FALSE(sc.sessionId().has_value());
    sc.set_sessionId("s");
    EXPECT_EQ(sc.sessionId(), std::optional<std::string>("s"));

    IncubatorActionCS action;
    action.set_type(static_cast<ActionType>(77));  // no member; the writer deals with it
    EXPECT_EQ(static_cast<int>(action.type()), 77);

    Skill skill;
    skill.set_using(true);  // the member named like a keyword
    EXPECT_TRUE(skill.using_());
}

// The accessor returns a reference to the record's own list, so appending and clearing change it
// in place and its address stays the same.
TEST(RecordClass, ListsAreFixedAtConstruction) {
    LoginWSC wsc;
    auto* list = &wsc.shieldSys();
    wsc.shieldSys().push_back(1);
    wsc.shieldSys().clear();
    wsc.shieldSys().push_back(2);
    EXPECT_EQ(&wsc.shieldSys(), list);
    EXPECT_EQ(wsc.shieldSys(), std::vector<std::int32_t>{2});
}

// Passing false only looks, and asking twice shows that the first look created nothing. Passing
// true creates an empty store, and from then on both forms return that same one.
TEST(RecordClass, UnknownFieldStoreIsMadeOnFirstUse) {
    Ability ability;
    EXPECT_EQ(ability.GetUnknownFieldStore(false), nullptr);
    EXPECT_EQ(ability.GetUnknownFieldStore(false), nullptr);
    wire::UnknownFieldStore* store = ability.GetUnknownFieldStore(true);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->empty());
    EXPECT_EQ(ability.GetUnknownFieldStore(false), store);
    EXPECT_EQ(ability.GetUnknownFieldStore(true), store);
}

// The setter keeps the shared pointer instead of copying the record, so the id set afterwards is
// seen through both servers.
TEST(RecordClass, RecordsAreSharedByReference) {
    auto info = std::make_shared<PlayerInfo>();
    ServerItem a, b;
    a.set_playerInfo(info);
    b.set_playerInfo(info);
    info->set_id(9);
    EXPECT_EQ(a.playerInfo()->id(), 9);
    EXPECT_EQ(b.playerInfo().get(), a.playerInfo().get());
}

TEST(RecordClass, NestedClassIsDeclaredInsideItsOuterClass) {
    GetActivityListSC list;
    // The list holds pointers to records, not the records themselves, so an entry must be
    // allocated before it is added.
    list.orderList().push_back(std::make_unique<GetActivityListSC::activeAdOrder>());
    list.orderList()[0]->set_winPhotoIndex(3);
    EXPECT_EQ(list.orderList()[0]->winPhotoIndex(), 3);
}

}  // namespace
