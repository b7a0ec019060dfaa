/*
 * Feeds the reassembler byte streams built by the peer helpers and compares the messages it
 * returns with the frames that went in. Stream turns a list of frames into bytes, Feed passes
 * those bytes to one reassembler in chosen pieces, and ExpectMessages checks the outcome, so most
 * tests only pick frames and cut points. The fault tests put a bare header with a chosen total
 * between two good frames, then look at the parser's state and reuse the same reassembler. The
 * final test exercises the bounded ring queue on its own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "net/tcp/tcp_lc_queue.h"
#include "net/tcp/tcp_lc_reassembler.h"
#include "tests/net/tcp/tcp_peer.h"

namespace {

using net::MsgNode;
using net::TcpLcReassembler;
using Result = TcpLcReassembler::Result;
using tcp_test::Bytes;
using tcp_test::ServerFrame;

struct Frame {
    std::int32_t id;
    std::uint8_t code;
    Bytes body;
};

Bytes Stream(const std::vector<Frame>& frames) {
    Bytes out;
    for (const Frame& f : frames) {
        // ServerFrame takes the body before the code, the reverse of the field order in Frame. A
        // 3-byte body gives a total of 8 and 12 bytes on the wire: 4 for the total, 1 for the
        // code, 4 for the id, 3 for the body.
        Bytes one = ServerFrame(f.id, f.body, f.code);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

// Gives the header bytes alone, with code 0, so a test can announce a total that no body backs up.
Bytes Header(std::int32_t total, std::int32_t id) {
    return frame_peer::Header(total, 0, id);
}

// Feeds `stream` cut after each of `cuts` (offsets, ascending) and returns the messages.
std::vector<MsgNode> Feed(TcpLcReassembler& r, const Bytes& stream, const std::vector<size_t>& cuts,
                          Result* last = nullptr) {
    // One vector collects from all the reads, so recvResponse has to append to it and leave
    // earlier messages in place.
    std::vector<MsgNode> out;
    size_t from = 0;
    std::vector<size_t> ends = cuts;
    // The stream's end acts as the last cut, so an empty list means one read of everything. Cuts
    // must not pass the end or go backwards, since subspan would then get a range outside the
    // stream.
    ends.push_back(stream.size());
    for (size_t end : ends) {
        const Result result = r.recvResponse(std::span(stream).subspan(from, end - from), out);
        if (last != nullptr) {
            *last = result;
        }
        from = end;
    }
    return out;
}

// A failed ASSERT leaves only this helper and the calling test goes on. The size check comes first
// because the loop indexes both vectors by the length of the expected one.
void ExpectMessages(const std::vector<MsgNode>& got, const std::vector<Frame>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i));
        EXPECT_EQ(got[i].msgId, want[i].id);
        EXPECT_EQ(got[i].retCode, want[i].code);
        EXPECT_EQ(got[i].msgLen, static_cast<std::int32_t>(want[i].body.size()));
        // Must hold before the next line dereferences the optional.
        ASSERT_TRUE(got[i].msg.has_value());
        EXPECT_EQ(*got[i].msg, want[i].body);
    }
}

// Frames of every size class (empty, header-sized, several reads long) cut at random points,
// from single bytes to many frames per read, come out whole and in order.
TEST(TcpLcReassembler, RandomSplitsGiveBackEveryFrame) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::vector<Frame> frames;
        for (int i = 0; i < 200; ++i) {
            // About one body in four is empty; the others have 1 to 9000 bytes.
            const size_t size = std::uniform_int_distribution<size_t>(0, 3)(rng) == 0
                                    ? 0
                                    : std::uniform_int_distribution<size_t>(1, 9000)(rng);
            Bytes body(size);
            for (auto& b : body) {
                b = static_cast<std::uint8_t>(rng());
            }
            frames.push_back({static_cast<std::int32_t>(rng() % 1000000),
                              static_cast<std::uint8_t>(rng()), std::move(body)});
        }
        const Bytes stream = Stream(frames);
        // Even seeds read at most 16 bytes at a time, so a long body spans hundreds of reads. Odd
        // seeds read up to 6000, so one read can hold several short frames or end inside a long
        // one.
        const size_t max_read = seed % 2 == 0 ? 16 : 6000;
        std::vector<size_t> cuts;
        for (size_t at = 0;;) {
            // Moves by at least 1, so the cuts strictly ascend and no read is empty. A cut at or
            // past the end is dropped because Feed adds the end itself.
            at += std::uniform_int_distribution<size_t>(1, max_read)(rng);
            if (at >= stream.size()) {
                break;
            }
            cuts.push_back(at);
        }
        TcpLcReassembler r;
        Result last = Result::kOk;
        ExpectMessages(Feed(r, stream, cuts, &last), frames);
        EXPECT_EQ(last, Result::kOk);
        // The stream stops on a frame boundary, so the parser must be waiting for a new header
        // with none of its bytes counted.
        EXPECT_EQ(r.parserState(), TcpLcReassembler::ParserState::E_LC_PARSER_STATE_HEADER);
        EXPECT_EQ(r.headerCount(), 0);
    }
}

struct SplitCase {
    // Becomes part of the test's name, so gtest needs it unique in the suite and made of letters,
    // digits or underscores.
    const char* name;
    std::vector<Frame> frames;
    std::vector<size_t> cuts;
};

class TcpLcReassemblerSplits : public testing::TestWithParam<SplitCase> {};

TEST_P(TcpLcReassemblerSplits, ReassemblesAcrossReads) {
    const SplitCase& c = GetParam();
    TcpLcReassembler r;
    ExpectMessages(Feed(r, Stream(c.frames), c.cuts), c.frames);
}

// Cuts are offsets into the whole stream, and a header takes 9 bytes. Cuts 4 and 9 split the first
// header into 4 and 5 bytes, with the body in a third read. Cuts 15 and 27 divide a 30-byte body
// into 6, 12 and 12. Cuts 9 and 11 end one read after the header and the next after its 2-byte
// body.
INSTANTIATE_TEST_SUITE_P(
    Cases, TcpLcReassemblerSplits,
    testing::Values(SplitCase{"HeaderInFourThenFive", {{1000, 0, {1, 2, 3}}}, {4, 9}},
                    SplitCase{"BodyOverThreeReads", {{7, 2, Bytes(30, 0x5a)}}, {15, 27}},
                    SplitCase{
                        "ThreeFramesInOneRead", {{1, 0, {9}}, {2, 0, {}}, {3, 1, {8, 7}}}, {}},
                    SplitCase{"TotalOfFiveIsEmptyBody", {{444, 3, {}}}, {}},
                    SplitCase{"SplitRightAfterHeader", {{5, 0, {1, 2}}, {6, 0, {3}}}, {9, 11}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    std::int32_t total;
    Result result;
};

class TcpLcReassemblerFaults : public testing::TestWithParam<FaultCase> {};

// A header that cannot be a frame ends the read: the frames before it are kept, nothing after
// it is taken, and the next read starts at a fresh header.
TEST_P(TcpLcReassemblerFaults, RefusesHeaderAndKeepsEarlierFrames) {
    const FaultCase& c = GetParam();
    // Good frame, bad header and another good frame all arrive in one read, so the last one must
    // be missing from out although its bytes were there.
    Bytes stream = Stream({{1, 0, {4, 5}}});
    const Bytes bad = Header(c.total, 99);
    stream.insert(stream.end(), bad.begin(), bad.end());
    const Bytes after = Stream({{2, 0, {6}}});
    stream.insert(stream.end(), after.begin(), after.end());

    TcpLcReassembler r;
    std::vector<MsgNode> out;
    EXPECT_EQ(r.recvResponse(stream, out), c.result);
    ExpectMessages(out, {{1, 0, {4, 5}}});
    EXPECT_EQ(r.parserState(), TcpLcReassembler::ParserState::E_LC_PARSER_STATE_HEADER);
    // A header byte still counted here would be joined to the start of the next read and shift
    // every field after it.
    EXPECT_EQ(r.headerCount(), 0);

    out.clear();
    EXPECT_EQ(r.recvResponse(after, out), Result::kOk);
    ExpectMessages(out, {{2, 0, {6}}});
}

// The total counts 5 bytes besides the body, so 3 and 0 would mean negative lengths. For
// INT32_MIN, total minus 5 does not even fit in 32 bits, so the lower bound has to be tested
// without relying on that subtraction. A total of the bound plus 6 means a body one byte too long.
INSTANTIATE_TEST_SUITE_P(
    Cases, TcpLcReassemblerFaults,
    testing::Values(FaultCase{"TotalThree", 3, Result::kTotalTooSmall},
                    FaultCase{"TotalZero", 0, Result::kTotalTooSmall},
                    FaultCase{"TotalNegative", INT32_MIN, Result::kTotalTooSmall},
                    FaultCase{"BodyOneAboveBound", TcpLcReassembler::MAX_MSG_POOL_LEN + 5 + 1,
                              Result::kBodyTooLong},
                    FaultCase{"TotalNearTwoGigabytes", INT32_MAX, Result::kBodyTooLong}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(TcpLcReassembler, AcceptsBodyOfExactlyTheBound) {
    TcpLcReassembler r;
    std::vector<MsgNode> out;
    // The bound applies to the body alone, so the largest accepted total is 5 more than it.
    const Bytes header = Header(TcpLcReassembler::MAX_MSG_POOL_LEN + 5, 12);
    ASSERT_EQ(r.recvResponse(header, out), Result::kOk);
    EXPECT_EQ(r.parserState(), TcpLcReassembler::ParserState::E_LC_PARSER_STATE_BODY);
    const Bytes body(TcpLcReassembler::MAX_MSG_POOL_LEN, 0x11);
    ASSERT_EQ(r.recvResponse(body, out), Result::kOk);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].msgLen, TcpLcReassembler::MAX_MSG_POOL_LEN);
    EXPECT_EQ(*out[0].msg, body);
}

// The ring keeps order across many wraps, refuses the item past its length without taking it,
// and Clear drops everything.
TEST(TcpLcQueue, RingKeepsOrderRefusesWhenFullAndClears) {
    net::TcpLcQueue::Queue<std::string> q;
    constexpr int kLen = net::TcpLcQueue::MAX_QUEUE_LEN;
    int put = 0;
    int taken = 0;
    for (int round = 0; round < 5; ++round) {
        while (!q.isFull()) {
            std::string item = std::to_string(put);
            ASSERT_TRUE(q.Enqueue(std::move(item)));
            ++put;
        }
        EXPECT_EQ(q.Count(), kLen);
        std::string refused = "refused";
        EXPECT_FALSE(q.Enqueue(std::move(refused)));
        // The item was passed as an rvalue, yet a refusal must leave it unmoved so the caller
        // still has it.
        EXPECT_EQ(refused, "refused");
        EXPECT_EQ(q.Peek(), std::to_string(taken));
        // Each round takes out a different number of items, half the length plus 0 to 4, so
        // refills begin at shifting places in the ring. A length of 8 or more is enough for the
        // last round to find all its items.
        for (int i = 0; i < kLen / 2 + round; ++i) {
            EXPECT_EQ(q.Dequeue(), std::to_string(taken));
            ++taken;
        }
    }
    q.Clear();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.Count(), 0);
    // An empty ring answers with no value, and the enqueue below shows that it is still usable
    // after Clear.
    EXPECT_EQ(q.Dequeue(), std::nullopt);
    EXPECT_EQ(q.Peek(), std::nullopt);
    std::string again = "again";
    EXPECT_TRUE(q.Enqueue(std::move(again)));
    EXPECT_EQ(q.Dequeue(), "again");
}

}  // namespace
