// Wire codec behaviour beyond single byte rows: accumulation, merging into held records, long
// sub-items, runs of repeated records, nesting limits, and the serialization entries.
#include <gtest/gtest.h>

#include <thread>

#include "protocol/record_codec.h"
#include "protocol_catalogue/messages/login_server/account_link.h"
#include "protocol_catalogue/schema/cards_items.h"
#include "protocol_catalogue/schema/login_road.h"
#include "protocol_catalogue/schema/shared_records.h"

namespace {

using namespace protocol;
using Bytes = std::vector<std::uint8_t>;

wire::ErrorKind KindOfFailure(const std::function<void()>& f) {
    try {
        f();
    } catch (const wire::WireError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no error raised";
    return wire::ErrorKind::InvalidCast;
}

// Varints of every length: both writers give the same bytes, the reader takes them back whether the
// input ends right after the varint or runs on, and a varint that is cut or too long fails.
TEST(Codec, VarintsOfEveryLengthAgreeAcrossWritersAndReader) {
    std::vector<std::uint64_t> values = {0, 1, 0x7F, ~std::uint64_t{0}};
    for (int bits = 7; bits < 64; bits += 7) {
        values.push_back((std::uint64_t{1} << bits) - 1);
        values.push_back(std::uint64_t{1} << bits);
        values.push_back((std::uint64_t{1} << bits) | 0x55);
    }
    for (std::uint64_t v : values) {
        SCOPED_TRACE(v);
        wire::Writer forward;
        forward.WriteVarint(v);
        const Bytes bytes = forward.CopyOut();
        ASSERT_EQ(bytes.size(), wire::VarintSize(v));
        EXPECT_LT(bytes.back(), 0x80);

        wire::BackwardWriter backward(16);
        std::uint8_t* p = wire::BackwardWriter::PutVarint(backward.Start(), v);
        EXPECT_EQ(Bytes(p, backward.end()), bytes);

        for (std::size_t after : {0u, 1u, 12u}) {
            Bytes input = bytes;
            input.resize(bytes.size() + after, 0x80);  // continuation bytes after it must not count
            wire::Reader reader(input);
            EXPECT_EQ(reader.ReadVarint(), v) << after << " bytes after";
        }
        if (bytes.size() > 1) {
            Bytes cut(bytes.begin(), bytes.end() - 1);
            wire::Reader reader(cut);
            EXPECT_EQ(KindOfFailure([&] { reader.ReadVarint(); }), wire::ErrorKind::Truncated);
        }
    }
    for (std::size_t after : {0u, 12u}) {
        Bytes tooLong(10, 0xFF);
        tooLong.push_back(0x01);
        tooLong.resize(tooLong.size() + after, 0x00);
        wire::Reader reader(tooLong);
        EXPECT_EQ(KindOfFailure([&] { reader.ReadVarint(); }), wire::ErrorKind::Varint);
    }
}

TEST(Codec, ReadingTwiceIntoOneRecordAccumulates) {
    Bytes bytes = {0x58, 0x01, 0x5a, 0x01, 0x02,
                   0xf8, 0x01, 0x07, 0x08, 0x05};  // 11, 11 packed, 31, 1
    auto record = std::make_shared<LoginWSC>();
    for (int i = 0; i < 2; ++i) {
        wire::Reader reader(bytes);
        EXPECT_EQ(Read(record, reader), record);  // the given record is filled and returned
    }
    EXPECT_EQ(record->shieldSys(), (std::vector<std::int32_t>{1, 2, 1, 2}));
    EXPECT_EQ(record->accountId(), 5);
    ASSERT_NE(record->GetUnknownFieldStore(), nullptr);
    EXPECT_EQ(record->GetUnknownFieldStore()->bytes(), std::string("\xf8\x01\x07\xf8\x01\x07", 6));
}

TEST(Codec, HeldRecordIsMergedIntoNotReplaced) {
    ReadPlayerInfoWSC wsc;
    auto held = std::make_shared<PlayerInfo>();
    held->set_name("kept");
    held->friendsId().push_back(1);
    wsc.set_playerInfo(held);
    Bytes bytes = {0x0a, 0x04, 0x08, 0x07, 0x68, 0x02};  // playerInfo { id: 7 friendsId: 2 }
    wire::Reader reader(bytes);
    ReadInto(wsc, reader);
    EXPECT_EQ(wsc.playerInfo(), held);
    EXPECT_EQ(held->id(), 7);
    EXPECT_EQ(held->name(), std::optional<std::string>("kept"));
    EXPECT_EQ(held->friendsId(), (std::vector<std::int32_t>{1, 2}));
}

TEST(Codec, LongSubItemsGetMultiByteLengths) {
    LoginWSC wsc;
    ServerItem* server = &wsc.srvList().Add();
    server->set_srvName(std::string(300, 's'));
    auto info = std::make_shared<PlayerInfo>();
    info->set_name(std::string(200, 'n'));
    server->set_playerInfo(info);
    Bytes bytes = RecordCodec::PBSerialize(wsc);
    // 08 00, then field 4 with the two-byte length of the ServerItem.
    ASSERT_GT(bytes.size(), 5u);
    std::size_t serverLength = bytes.size() - 5;
    EXPECT_EQ(bytes[2], 0x22);
    EXPECT_EQ(bytes[3], (serverLength & 0x7f) | 0x80);
    EXPECT_EQ(bytes[4], serverLength >> 7);
    auto back = RecordCodec::PBDeserialize<LoginWSC>(bytes);
    ASSERT_EQ(back->srvList().size(), 1u);
    EXPECT_EQ(back->srvList()[0]->srvName(), server->srvName());
    EXPECT_EQ(back->srvList()[0]->playerInfo()->name(), info->name());
    EXPECT_EQ(RecordCodec::PBSerialize(back), bytes);
}

// A long string's text is copied straight from the record when the bytes are taken out, past a
// scratch buffer that grows under it: the same bytes as a forward encoding, through every way out.
TEST(Codec, LongStringsAreCopiedIntoTheBytesFromTheRecord) {
    for (std::size_t length : {127u, 128u, 300u, 5000u}) {
        SCOPED_TRACE(length);
        ErrSC err;
        err.set_msg(std::string(length, 'm'));
        err.set_code(3);
        wire::Writer expected;
        expected.WriteTag(0x0a);
        expected.WriteString(*err.msg());
        expected.WriteTag(0x10);
        expected.WriteInt32(3);

        wire::BackwardWriter backward(16);
        std::uint8_t* p = WriteBackward(err, backward.Start(), backward);
        Bytes copied(backward.Mark(p));
        backward.CopyOut(p, copied.data());
        EXPECT_EQ(copied, expected.CopyOut());
        EXPECT_EQ(RecordCodec::PBSerialize(err), expected.CopyOut());
        wire::Writer appended;
        appended.WriteRaw("x", 1);
        Write(err, appended);
        Bytes withPrefix = {'x'};
        const Bytes bytes = expected.CopyOut();
        withPrefix.insert(withPrefix.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(appended.CopyOut(), withPrefix);
    }
}

std::shared_ptr<PlayerSceneInfo> Chain(int teammateLevels) {
    auto root = std::make_shared<PlayerSceneInfo>();
    PlayerSceneInfo* at = root.get();
    for (int i = 0; i < teammateLevels; ++i) {
        at = &at->teammates().Add();
    }
    return root;
}

// The bytes of an Abilities record holding abilities {type i % 7, value i} for i in [from, from +
// n).
Bytes AbilityRun(int n, int from = 0) {
    Bytes bytes;
    for (int i = from; i < from + n; ++i) {
        bytes.insert(bytes.end(), {0x0a, 0x04, 0x08, static_cast<std::uint8_t>(i % 7), 0x10,
                                   static_cast<std::uint8_t>(i)});
    }
    return bytes;
}

void ExpectAbilities(const Abilities& record, int n) {
    ASSERT_EQ(record.ability().size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(record.ability()[i]->type(), i % 7) << i;
        EXPECT_EQ(record.ability()[i]->value(), i) << i;
    }
}

TEST(Codec, RunsOfRecordsOfEveryLengthReadWhole) {
    // Runs shorter than, equal to and longer than one block of the arena, and many blocks.
    for (int n : {0, 1, 2, 3, 5, 8, 9, 16, 17, 33, 100}) {
        SCOPED_TRACE(n);
        auto record = RecordCodec::PBDeserialize<Abilities>(AbilityRun(n));
        ExpectAbilities(*record, n);
        EXPECT_EQ(RecordCodec::PBSerialize(record), AbilityRun(n));
    }
    // A run whose list needs more arena than the largest block the arena keeps.
    Abilities many;
    for (int i = 0; i < 40000; ++i) {
        many.ability().Add().set_value(i);
    }
    auto decoded = RecordCodec::PBDeserialize<Abilities>(RecordCodec::PBSerialize(many));
    ASSERT_EQ(decoded->ability().size(), 40000u);
    EXPECT_EQ(decoded->ability()[39999]->value(), 39999);
}

TEST(Codec, RunsSplitByOtherFieldsAndSecondReadsAppend) {
    Bytes bytes = AbilityRun(3);
    bytes.insert(bytes.end(), {0x10, 0x01});  // field 2, unknown to Abilities
    Bytes rest = AbilityRun(2, 3);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    auto record = RecordCodec::PBDeserialize<Abilities>(bytes);
    ExpectAbilities(*record, 5);
    ASSERT_NE(record->GetUnknownFieldStore(), nullptr);
    EXPECT_EQ(record->GetUnknownFieldStore()->bytes(), std::string("\x10\x01", 2));

    Bytes more = AbilityRun(4, 5);
    wire::Reader reader(more);
    ReadInto(*record, reader);
    ExpectAbilities(*record, 9);
}

TEST(Codec, ListsGrowGeometricallyWhenARunComesInPieces) {
    std::vector<std::int32_t> list;
    int reallocations = 0;
    for (int piece = 0; piece < 100000; ++piece) {
        const std::size_t before = list.capacity();
        wire::ReserveMore(list, 1);
        list.push_back(piece);
        reallocations += list.capacity() != before ? 1 : 0;
    }
    EXPECT_LE(reallocations, 20);

    // A field that alternates with another still reads every piece, in order.
    Bytes bytes;
    for (int i = 0; i < 50; ++i) {
        bytes.insert(bytes.end(), {0x58, static_cast<std::uint8_t>(i), 0x08, 0x01});  // 11: i, 1: 1
    }
    auto wsc = RecordCodec::PBDeserialize<LoginWSC>(bytes);
    ASSERT_EQ(wsc->shieldSys().size(), 50u);
    EXPECT_EQ(wsc->shieldSys()[49], 49);
}

// A decoded root owns the arena its lists' records live in: an element is kept past the root by
// holding the root through an alias, or by moving the record out, after which it owns everything
// it holds. The arena's memory is handed to the next decode, which overwrites it, so a record
// still tied to it would read another message's values here.
TEST(Codec, ARecordKeptFromADecodedListOutlivesTheList) {
    std::shared_ptr<Ability> aliased;
    Ability moved;
    {
        auto record = RecordCodec::PBDeserialize<Abilities>(AbilityRun(9));
        aliased = std::shared_ptr<Ability>(record, record->ability()[4]);
        moved = std::move(*record->ability()[5]);
    }
    auto other = RecordCodec::PBDeserialize<Abilities>(AbilityRun(9, 100));
    EXPECT_EQ(aliased->type(), 4);
    EXPECT_EQ(aliased->value(), 4);
    aliased->set_value(40);
    EXPECT_EQ(RecordCodec::PBSerialize(*aliased), (Bytes{0x08, 0x04, 0x10, 0x28}));
    EXPECT_EQ(RecordCodec::PBSerialize(moved), (Bytes{0x08, 0x05, 0x10, 0x05}));
}

// Records with lists of records several levels deep, moved out of their arena whole and into a
// list of another arena: every level comes along, and nothing refers to the first arena after it
// is gone.
TEST(Codec, RecordsMovedBetweenArenasTakeTheirListsAlong) {
    ChallengeTarget built;
    for (int c = 0; c < 3; ++c) {
        Card& card = built.defCards().Add();
        card.set_cardId(300 + c);
        for (int h = 0; h < 2; ++h) {
            Abilities& history = card.individualAbilitiesHistory().Add();
            for (int i = 0; i < 5; ++i) {
                Ability& a = history.ability().Add();
                a.set_type(c * 100 + h * 10 + i);
                a.set_value(-i);
            }
        }
    }
    const Bytes bytes = RecordCodec::PBSerialize(built);

    ChallengeTarget out;
    auto into = RecordCodec::PBDeserialize<ChallengeTarget>({});
    {
        auto root = RecordCodec::PBDeserialize<ChallengeTarget>(bytes);
        ASSERT_EQ(root->defCards().size(), 3u);
        into->defCards().push_back(std::make_unique<Card>(std::move(*root->defCards()[1])));
        out = std::move(*root);
    }
    auto overwrite = RecordCodec::PBDeserialize<ChallengeTarget>(bytes);
    ASSERT_EQ(out.defCards().size(), 3u);
    for (std::size_t c : {0u, 2u}) {
        EXPECT_EQ(RecordCodec::PBSerialize(*out.defCards()[c]),
                  RecordCodec::PBSerialize(*built.defCards()[c]));
    }
    EXPECT_EQ(out.defCards()[1]->individualAbilitiesHistory().size(), 0u);  // moved on
    // The card moved into the other root's list lives in that root's arena.
    ASSERT_EQ(into->defCards().size(), 1u);
    EXPECT_EQ(RecordCodec::PBSerialize(*into->defCards()[0]),
              RecordCodec::PBSerialize(*built.defCards()[1]));
    EXPECT_EQ(into->defCards().arena(), into->defCards()[0]->individualAbilitiesHistory().arena());
    EXPECT_EQ(out.defCards().arena(), nullptr);
}

// The list operations callers use, on a list of its own and on one in an arena; a null element is
// kept and fails the write.
TEST(Codec, RecordListsOwnTheirElements) {
    auto decoded = RecordCodec::PBDeserialize<Abilities>(AbilityRun(3));
    Abilities own;
    for (wire::RecordList<Ability>* list : {&own.ability(), &decoded->ability()}) {
        SCOPED_TRACE(list->arena() != nullptr ? "in an arena" : "on the heap");
        list->clear();
        for (int i = 0; i < 40; ++i) {
            auto a = std::make_unique<Ability>();
            a->set_type(i);
            list->push_back(std::move(a));
        }
        list->erase(0);
        list->pop_back();
        ASSERT_EQ(list->size(), 38u);
        EXPECT_EQ(list->front()->type(), 1);
        EXPECT_EQ(list->back()->type(), 38);
        int sum = 0;
        for (const Ability* a : *list) {
            sum += a->type();
        }
        EXPECT_EQ(sum, (1 + 38) * 38 / 2);
        list->push_back(nullptr);
        EXPECT_EQ(list->back(), nullptr);
    }
    EXPECT_EQ(KindOfFailure([&] { RecordCodec::PBSerialize(own); }), wire::ErrorKind::Null);
    EXPECT_EQ(KindOfFailure([&] { RecordCodec::PBSerialize(*decoded); }), wire::ErrorKind::Null);
}

TEST(Codec, ACutRunFails) {
    const Bytes run = AbilityRun(10);  // ten 6-byte elements
    struct Cut {
        std::size_t at;
        wire::ErrorKind kind;
    };
    for (Cut cut : {Cut{55, wire::ErrorKind::Truncated},  // the last key, then nothing
                    Cut{56, wire::ErrorKind::Length},     // its length, then nothing
                    Cut{59, wire::ErrorKind::Length}}) {  // one byte of it missing
        SCOPED_TRACE(cut.at);
        Bytes part(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(cut.at));
        EXPECT_EQ(KindOfFailure([&] { RecordCodec::PBDeserialize<Abilities>(part); }), cut.kind);
    }
}

TEST(Codec, DecodedRecordsMayBeReleasedOnAnotherThread) {
    std::vector<std::shared_ptr<Abilities>> made;
    std::thread maker([&] {
        for (int i = 0; i < 200; ++i) {
            made.push_back(RecordCodec::PBDeserialize<Abilities>(AbilityRun(9)));
        }
    });
    maker.join();  // its thread store is gone; its records are not
    for (const auto& record : made) {
        ExpectAbilities(*record, 9);
    }
    made.clear();  // their blocks join this thread's store
    for (int i = 0; i < 200; ++i) {
        made.push_back(RecordCodec::PBDeserialize<Abilities>(AbilityRun(17)));
    }
    for (const auto& record : made) {
        ExpectAbilities(*record, 17);
    }
}

// A pooled block handed out again would hide a read after release from AddressSanitizer, so the
// pool stands aside in a sanitized build and reuses blocks in every other.
TEST(Codec, TheRecordPoolReusesBlocksExceptUnderAddressSanitizer) {
    constexpr std::size_t kBytes = 48;
    void* first = wire::RecordPool::Allocate(kBytes);
    wire::RecordPool::Release(first, kBytes);
    void* second = wire::RecordPool::Allocate(kBytes);
    wire::RecordPool::Release(second, kBytes);
#if defined(QX_TEST_ADDRESS_SANITIZER)
    EXPECT_NE(first, second);
#else
    EXPECT_EQ(first, second);
#endif
}

TEST(Codec, WritingIsBoundedInDepth) {
    EXPECT_NO_THROW(RecordCodec::PBSerialize(Chain(wire::Writer::kMaxDepth)));
    EXPECT_EQ(KindOfFailure([] { RecordCodec::PBSerialize(Chain(wire::Writer::kMaxDepth + 1)); }),
              wire::ErrorKind::Depth);
}

Bytes NestedTeammates(int levels) {
    Bytes inner;
    for (int i = 0; i < levels; ++i) {
        Bytes outer = {0xca, 0x01};
        std::size_t n = inner.size();
        while (n >= 0x80) {
            outer.push_back(static_cast<std::uint8_t>(n) | 0x80);
            n >>= 7;
        }
        outer.push_back(static_cast<std::uint8_t>(n));
        outer.insert(outer.end(), inner.begin(), inner.end());
        inner = std::move(outer);
    }
    return inner;
}

TEST(Codec, ReadingIsBoundedInDepth) {
    auto ok = RecordCodec::PBDeserialize<PlayerSceneInfo>(NestedTeammates(wire::Reader::kMaxDepth));
    EXPECT_EQ(ok->teammates().size(), 1u);
    Bytes hostile = NestedTeammates(1000);
    EXPECT_EQ(KindOfFailure([&] { RecordCodec::PBDeserialize<PlayerSceneInfo>(hostile); }),
              wire::ErrorKind::Depth);
    // The same applies to unknown groups nested in one another.
    Bytes groups(200, 0x23);  // start group of field 4 (unknown), again and again
    EXPECT_EQ(KindOfFailure([&] { RecordCodec::PBDeserialize<ItemMsg>(groups); }),
              wire::ErrorKind::Depth);
}

TEST(Codec, AFailedReadLeavesTheCodecUsable) {
    Bytes bad = {0x0a, 0x05, 0x61};
    EXPECT_EQ(KindOfFailure([&] { RecordCodec::PBDeserialize<ErrSC>(bad); }),
              wire::ErrorKind::Length);
    Bytes good = {0x0a, 0x01, 0x61, 0x10, 0x03};
    auto err = RecordCodec::PBDeserialize<ErrSC>(good);
    EXPECT_EQ(err->msg(), std::optional<std::string>("a"));
    EXPECT_EQ(err->code(), 3);
}

TEST(Codec, SerializationEntries) {
    auto empty = RecordCodec::PBDeserialize<LoginSC>({});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->userState(), 0);
    EXPECT_EQ(empty->sessionId(), std::optional<std::string>(""));

    EXPECT_EQ(RecordCodec::PBSerialize(ActionType::GET_HATCH), (Bytes{0x08, 0x03}));
    EXPECT_EQ(RecordCodec::PBDeserialize<EComOpType>(Bytes{0x08, 0x03}), EComOpType::REPORT);
    EXPECT_EQ(RecordCodec::PBDeserialize<EComOpType>({}), EComOpType::NONE);
    EXPECT_EQ(KindOfFailure([] { RecordCodec::PBSerialize(std::shared_ptr<ItemMsg>()); }),
              wire::ErrorKind::Null);
}

}  // namespace
