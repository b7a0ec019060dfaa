// Our codec against protoc's generated C++ classes of the same schema, both directions, in one run:
// protoc's classes on the plain heap and on an arena (protoc's usual fast path, a fresh arena per
// message), over payloads that stress different paths (many records, many strings, strings of 128
// bytes and more, unknown fields, negative numbers, packed input), each also with cold caches.
// Every side allocates a fresh output buffer per encode and a fresh record (or arena) per decode.
// The run ends with the table of ratios, protoc's time over ours (above 1: ours is faster).
#include <benchmark/benchmark.h>
#include <google/protobuf/arena.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "protocol/record_codec.h"
#include "protocol_catalogue.h"
#include "qxpeer_catalogue.pb.h"

namespace {

using namespace protocol;

// Builds sample records, encodes them into payloads, and registers a decode and an encode
// benchmark for each payload, side and cache state. AddCases supplies the payloads, AddCase turns
// each into benchmarks, and Loop times their steps. RatioReporter collects the times as runs
// finish and prints the tables at the end. Benchmark names are the only link between registration
// and reporting, so the direction, the Cold suffix and the side names must be spelled alike in
// both places.
std::unique_ptr<Ability> MakeAbility(int i) {
    auto a = std::make_unique<Ability>();
    a->set_type(i);
    a->set_value(i * 37);
    a->set_baseStatId(i + 1);
    return a;
}

// Builds a card with 67 nested records, 36 of them Ability. The number n varies the ids and the
// name, so the cards of one target differ. Each child is filled first and then moved into its
// parent, which owns it from then on.
std::unique_ptr<Card> FullCard(int n) {
    auto c = std::make_unique<Card>();
    // Too large for 32 bits, so this id takes five bytes as a varint; the rune ids below take six.
    c->set_id(9000000000LL + n);
    c->set_cardId(300 + n);
    c->set_exp(123456);
    c->set_level(60);
    c->set_strengthenExp(777);
    c->set_strengthenLevel(12);
    c->set_star(5);
    for (int i = 0; i < 4; ++i) {
        auto e = std::make_unique<Equipment>();
        e->set_itemId(5000 + i);
        e->set_strengthenLevel(i);
        e->set_strengthenExp(100 * i);
        e->set_pos(i);
        c->equipments().push_back(std::move(e));
        auto s = std::make_unique<Skill>();
        s->set_skillId(700 + i);
        s->set_level(3);
        s->set_pp(20);
        s->set_using(i == 0);
        s->set_order(i);
        c->skills().push_back(std::move(s));
    }
    for (int i = 0; i < 6; ++i) {
        auto r = std::make_unique<Rune>();
        r->set_id(88000000000LL + i);
        r->set_runeId(40 + i);
        r->set_runeLevel(10);
        r->set_runeExp(999);
        c->runes().push_back(std::move(r));
        c->individualAbility().push_back(MakeAbility(i));
        // The offsets give the three lists separate ranges: types 0 to 5, 6 to 11 and 12 to 17.
        // MakeAbility(13), for one, has type 13, value 481 and baseStatId 14.
        c->hardAbility().push_back(MakeAbility(i + 6));
        c->ability().push_back(MakeAbility(i + 12));
    }
    for (int i = 0; i < 2; ++i) {
        auto s = std::make_unique<RuneSuit>();
        s->set_runeSuitType(i);
        s->set_num(4);
        c->runeSuits().push_back(std::move(s));
        auto b = std::make_unique<Buff>();
        b->set_buffId(60 + i);
        b->set_rounds(3);
        c->buff().push_back(std::move(b));
    }
    // Adds another level of nesting: three records in the card, each holding six more.
    for (int h = 0; h < 3; ++h) {
        auto history = std::make_unique<Abilities>();
        for (int i = 0; i < 6; ++i) {
            history->ability().push_back(MakeAbility(i));
        }
        c->individualAbilitiesHistory().push_back(std::move(history));
    }
    c->set_gender(1);
    c->set_personalityId(14);
    c->set_quality(4);
    c->set_locked(true);
    c->set_hp(4321);
    c->set_name("Card " + std::to_string(n));
    c->set_fightingCapacity(98765);
    c->set_robotRatio(0.75f);
    auto fix = std::make_unique<AbilityFix>();
    fix->set_totalDamageFix(1.1f);
    fix->set_totalDefenceFix(0.9f);
    fix->set_totalHpFix(1.2f);
    c->set_abilityFix(std::move(fix));
    c->set_hpMaxAdd(12.5f);
    c->set_physicalDamageAdd(3.25f);
    c->set_speedAdd(1.5f);
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_unique<battleAttributeAdd>();
        b->set_moduleId(i);
        b->set_hpMaxAdd(2.0f);
        b->set_speedAdd(0.5f);
        c->battleAttributes().push_back(std::move(b));
        auto q = std::make_unique<legendQuest>();
        q->set_questId(i + 1);
        q->set_questStatu(1);
        q->set_process(50);
        c->legendQuest().push_back(std::move(q));
    }
    for (int i = 0; i < 2; ++i) {
        auto f = std::make_unique<FettersbattleAttributeAdd>();
        f->set_type(i + 1);
        f->set_value(2.5f);
        f->set_petElement(3);
        c->fettersbattleAttributeAdd().push_back(std::move(f));
    }
    c->set_awakenLevel(2);
    c->set_hpAddValue(150);
    c->set_speedAddValue(12);
    c->set_zSkillGrade(3);
    c->set_hatchTimes(2);
    c->set_megaCardId(900 + n);
    auto mega = std::make_unique<MegaEvolveInfo>();
    mega->set_megaCardId(900 + n);
    mega->set_megaLevel(2);
    mega->set_megaExp(5000);
    c->megaInfo().push_back(std::move(mega));
    c->set_height(1.75f);
    c->set_weight(62.5f);
    return c;
}

// Ten full cards and a formation come to 681 nested records, so creating and walking small records
// dominates this payload.
ChallengeTarget CardHeavy() {
    ChallengeTarget t;
    t.set_id(1);
    t.set_playerId(424242);
    t.set_name("Challenger");
    t.set_level(77);
    t.set_fightingCapacity(1234567);
    auto f = std::make_unique<Formation>();
    f->set_type(1);
    f->set_info("1,2,3,4,5,6");
    t.set_formation(std::move(f));
    for (int i = 0; i < 10; ++i) {
        t.defCards().push_back(FullCard(i));
    }
    return t;
}

LoginWSC ManyServers() {
    LoginWSC w;
    w.set_accountId(123456789012LL);
    w.set_code("c0ffee-session-code");
    w.set_accountName("player");
    w.set_prevSrvId(17);
    w.set_notice("Welcome back. Maintenance on Thursday.");
    for (int i = 0; i < 200; ++i) {
        auto s = std::make_unique<ServerItem>();
        s->set_srvId(i + 1);
        s->set_srvName("Server " + std::to_string(i + 1));
        s->set_srvUrl("http://s" + std::to_string(i + 1) + ".game.invalid:8283/home/Code");
        // Spreads the servers evenly over the ten sections added below. Index 137 falls in section
        // 6, gets state 2 and is not recommended.
        s->set_section(i / 20);
        s->set_recommend(i % 50 == 0);
        s->set_state(1 + i % 4);
        // A quarter of the servers, 50 in all, carry a nested player, so a reader meets items both
        // with and without it.
        if (i % 4 == 0) {
            auto p = std::make_unique<PlayerInfo>();
            p->set_id(1000 + i);
            p->set_name("Hero" + std::to_string(i));
            p->set_lv(30);
            p->set_vipLv(2);
            p->set_iconUrl("icon_3");
            p->set_iconFrame(1);
            p->set_fightingCapacity(5000 + i);
            s->set_playerInfo(std::move(p));
        }
        w.srvList().push_back(std::move(s));
    }
    for (int i = 0; i < 10; ++i) {
        auto z = std::make_unique<ServerSection>();
        z->set_sectionId(i);
        z->set_name("Zone " + std::to_string(i));
        w.sectionList().push_back(std::move(z));
    }
    w.noticeImgs() = {"notice_a", "notice_b"};
    return w;
}

// Fields no class of the catalogue defines, as a newer peer would send them: a varint, a fixed32, a
// string, a fixed64 and a small record, under numbers past every member's.
std::vector<std::uint8_t> UnknownFields(int seed) {
    wire::Writer w;
    // A key joins the field number and the wire type. From number 16 on it no longer fits one
    // byte, so each of these outer keys takes two.
    w.WriteTag(wire::MakeKey(100, wire::kVarint));
    w.WriteUInt64(1000003u * static_cast<std::uint64_t>(seed));
    w.WriteTag(wire::MakeKey(101, wire::kFixed32));
    w.WriteFloat(0.5f * static_cast<float>(seed));
    w.WriteTag(wire::MakeKey(102, wire::kLengthDelimited));
    w.WriteString("added by a newer server " + std::to_string(seed));
    w.WriteTag(wire::MakeKey(103, wire::kFixed64));
    // Adding one keeps the divisor from being zero for seed 0; seed 1 gives 0.5.
    w.WriteDouble(1.0 / (seed + 1));
    // The nested record is written to its own buffer first, because its length has to stand before
    // its bytes.
    wire::Writer inner;
    inner.WriteTag(wire::MakeKey(1, wire::kVarint));
    inner.WriteInt32(seed);
    inner.WriteTag(wire::MakeKey(2, wire::kLengthDelimited));
    inner.WriteString("inner");
    w.WriteTag(wire::MakeKey(104, wire::kLengthDelimited));
    w.WriteVarint(inner.size());
    w.WriteRaw(inner.data(), inner.size());
    return w.Finish();
}

template <class Record>
void AddUnknown(Record& record, int seed) {
    const auto bytes = UnknownFields(seed);
    // The bytes go in already encoded, keys included, bypassing the record's own members.
    record.GetUnknownFieldStore(true)->Append(bytes.data(), bytes.size());
}

ChallengeTarget CardHeavyWithUnknownFields() {
    ChallengeTarget t = CardHeavy();
    AddUnknown(t, 1);
    int seed = 2;
    // The list elements are owning pointers, so a const reference to one still lets the record
    // behind it be changed in place.
    for (const auto& card : t.defCards()) {
        // Seeds run on across the records: the first card takes 2, its skills 3 to 6, its runes 7
        // to 12, and the next card 13. No two records get the same unknown bytes.
        AddUnknown(*card, seed++);
        for (const auto& skill : card->skills()) {
            AddUnknown(*skill, seed++);
        }
        for (const auto& rune : card->runes()) {
            AddUnknown(*rune, seed++);
        }
    }
    return t;
}

// Repeats the stem until it is long enough, then cuts to the exact length. A 29-character stem and
// length 300 give eleven copies, 319 characters, cut to 300. The stem must not be empty when the
// length is above zero, or the loop would not end.
std::string LongText(const std::string& stem, std::size_t length) {
    std::string s;
    while (s.size() < length) {
        s += stem;
    }
    s.resize(length);
    return s;
}

// Every server with a long address and maintenance text, and a long notice: strings of 128 bytes
// and more, whose lengths take two bytes.
LoginWSC LongStrings() {
    LoginWSC w = ManyServers();
    w.set_notice(LongText("Maintenance on Thursday from 02:00 to 06:00. ", 2000));
    int i = 0;
    for (const auto& s : w.srvList()) {
        // A length varint holds seven bits per byte, so 127 is the last one-byte length; 160 is
        // written as 0xA0 0x01.
        s->set_srvUrl(LongText("http://s" + std::to_string(++i) + ".game.invalid:8283/home/", 160));
        s->set_maintainText(LongText("The server is being updated. ", 300));
    }
    return w;
}

// Negative numbers: every int32 takes ten bytes.
Abilities Negatives() {
    // A negative int32 is sign-extended to 64 bits before it is written, and 64 bits in groups of
    // seven need ten bytes.
    Abilities a;
    for (int i = 0; i < 400; ++i) {
        auto ability = std::make_unique<Ability>();
        ability->set_type(-1 - i);
        // The constant keeps the first value negative too: index 0 gives -7, and index 399 gives
        // -399007.
        ability->set_value(-1000 * i - 7);
        ability->set_baseStatId(-3);
        a.ability().push_back(std::move(ability));
    }
    return a;
}

// A list of 64-bit ids sent packed (one length-delimited run), which both readers accept and both
// writers write back unpacked.
std::vector<std::uint8_t> PackedIds() {
    // The run is encoded separately so that its size is known before it is copied in. Each id
    // takes five bytes, so the run is 5000 bytes long.
    wire::Writer run;
    for (int i = 0; i < 1000; ++i) {
        run.WriteInt64(9000000000LL + 12345LL * i);
    }
    wire::Writer w;
    w.WriteTag(wire::MakeKey(1, wire::kVarint));
    w.WriteInt64(77);
    w.WriteTag(wire::MakeKey(2, wire::kLengthDelimited));
    w.WriteVarint(run.size());
    w.WriteRaw(run.data(), run.size());
    return w.Finish();
}

// Writes over a buffer twice the size of the last-level cache, so that the next step finds neither
// its input, nor its records, nor the codec's code in any cache.
void EvictCaches() {
    // Static, so the 64 MiB are allocated once and not on each cold step.
    static std::vector<std::uint8_t> junk(64u << 20);
    // One write per 64 bytes touches each cache line of that size once, which is enough to push
    // other data out.
    for (std::size_t i = 0; i < junk.size(); i += 64) {
        junk[i] = static_cast<std::uint8_t>(junk[i] + 1);
    }
    benchmark::ClobberMemory();
}

enum class Side { Ours, Protoc, Arena };
// These words end the benchmark names, and the reporter looks them up literally. Renaming one here
// alone would turn its columns into zeros.
const char* SideName(Side side) {
    switch (side) {
        case Side::Ours:
            return "ours";
        case Side::Protoc:
            return "protoc";
        case Side::Arena:
            return "protoc-arena";
    }
    // Reached only by a value outside the enum.
    return "";
}

// Runs `step` once per iteration; in a cold case the caches are emptied before each step and only
// the step is timed.
template <class Step>
void Loop(benchmark::State& state, bool cold, std::size_t bytes, Step&& step) {
    for (auto _ : state) {
        if (cold) {
            // Eviction happens before the clock is read, so its cost stays out of the reported
            // time.
            EvictCaches();
            const auto start = std::chrono::steady_clock::now();
            step();
            // The library expects seconds. This value counts only because AddCase registers the
            // cold cases with manual time.
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        } else {
            step();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Registers decode and encode of `bytes` as Ours / Peer for every side, warm (`name`) and with
// the caches emptied before each step (`name` + "Cold"). The record each encode writes was decoded
// from `bytes` by the same side; both sides' encodings must be the same bytes.
template <class Ours, class Peer>
void AddCase(const std::string& name, std::vector<std::uint8_t> bytes) {
    // The library keeps the lambdas and runs them after this function has returned. Each holds a
    // share of the one buffer, which keeps it alive without copying it per benchmark.
    auto input = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    // protoc's parse call takes an int, so a payload must stay below 2 GiB.
    const int size = static_cast<int>(input->size());
    for (bool cold : {false, true}) {
        for (Side side : {Side::Ours, Side::Protoc, Side::Arena}) {
            // Gives names such as Decode/CardHeavyCold/ours. The reporter splits them at the
            // slashes, so a case name must contain none.
            const std::string suffix = "/" + name + (cold ? "Cold/" : "/") + SideName(side);
            auto decode = [input, size, side, cold](benchmark::State& state) {
                const auto* data = input->data();
                Loop(state, cold, input->size(), [&] {
                    if (side == Side::Ours) {
                        // The record is destroyed at the end of the step, so freeing it is timed
                        // along with decoding. The same holds for protoc's message and for the
                        // arena.
                        auto record = RecordCodec::PBDeserialize<Ours>(*input);
                        benchmark::DoNotOptimize(record.get());
                    } else if (side == Side::Protoc) {
                        Peer peer;
                        benchmark::DoNotOptimize(peer.ParseFromArray(data, size));
                    } else {
                        google::protobuf::Arena arena;
                        // The message belongs to the arena, which releases it together with
                        // everything allocated for it; nothing deletes it separately.
                        auto* peer = google::protobuf::Arena::CreateMessage<Peer>(&arena);
                        benchmark::DoNotOptimize(peer->ParseFromArray(data, size));
                    }
                });
            };
            auto encode = [input, size, side, cold](benchmark::State& state) {
                // Everything up to the Loop call is untimed preparation: both sides decode the
                // payload once, and only repeated encoding is measured.
                const auto ours = RecordCodec::PBDeserialize<Ours>(*input);
                const auto expected = RecordCodec::PBSerialize(*ours);
                google::protobuf::Arena arena;
                Peer heapPeer;
                // On the arena side only the record lives in the arena; heapPeer then stays empty.
                Peer* peer = side == Side::Arena
                                 ? google::protobuf::Arena::CreateMessage<Peer>(&arena)
                                 : &heapPeer;
                peer->ParseFromArray(input->data(), size);
                // Comparing the outputs first makes sure the timings cover equal work. A mismatch
                // marks the run as failed, and the reporter leaves it out.
                if (peer->SerializeAsString() != std::string(expected.begin(), expected.end())) {
                    state.SkipWithError("protoc and our codec write different bytes");
                    return;
                }
                // The rate uses the encoded size, which can differ from the input. PackedIds comes
                // in as 5005 bytes and goes out as 6002, because each id then carries its own key.
                Loop(state, cold, expected.size(), [&] {
                    if (side == Side::Ours) {
                        auto out = RecordCodec::PBSerialize(*ours);
                        benchmark::DoNotOptimize(out.data());
                    } else {
                        // The output string is a new heap allocation for both protoc sides; the
                        // arena doesn't change that.
                        std::string out = peer->SerializeAsString();
                        benchmark::DoNotOptimize(out.data());
                    }
                });
            };
            for (auto* b : {benchmark::RegisterBenchmark(("Decode" + suffix).c_str(), decode),
                            benchmark::RegisterBenchmark(("Encode" + suffix).c_str(), encode)}) {
                if (cold) {
                    // The library picks iteration counts from the measured time, which here leaves
                    // out the much longer eviction. A fixed count keeps the cold cases from
                    // running for a very long time.
                    b->UseManualTime()->Iterations(150);
                }
            }
        }
    }
}

template <class Record>
std::vector<std::uint8_t> Encoded(const Record& record) {
    return RecordCodec::PBSerialize(record);
}

// Each call must pair a record class with the protoc class of the same message, since both read
// the same bytes. PackedIds is already encoded by hand, because our writer would not produce the
// packed form.
void AddCases() {
    AddCase<ChallengeTarget, qxpeer::ChallengeTarget>("CardHeavy", Encoded(CardHeavy()));
    AddCase<LoginWSC, qxpeer::LoginWSC>("LoginWSC200", Encoded(ManyServers()));
    AddCase<LoginWSC, qxpeer::LoginWSC>("LongStrings", Encoded(LongStrings()));
    AddCase<ChallengeTarget, qxpeer::ChallengeTarget>("UnknownFields",
                                                      Encoded(CardHeavyWithUnknownFields()));
    AddCase<Abilities, qxpeer::Abilities>("Negatives", Encoded(Negatives()));
    AddCase<CatchTaskSubmitCardCS, qxpeer::CatchTaskSubmitCardCS>("PackedIds", PackedIds());
}

// The console output, then one table of every case's times and ratios. A name is
// Direction/Case/Side; with repetitions the median counts.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A failed run has no usable time. Without an entry its figures print as 0.
            if (run.error_occurred) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Drops mean, deviation and other aggregates, which would otherwise overwrite the
            // time.
            if (run.run_type == Run::RT_Aggregate && !median) {
                continue;
            }
            // The function name leaves out additions such as the iteration count or the manual
            // time mark, so warm and cold names keep the same three-part form.
            Entry& e = times_[run.run_name.function_name];
            // Single runs overwrite each other until a median arrives, which then stays.
            // Repetitions of 10, 14 and 11 followed by their median end at 11; without a median
            // the last run counts.
            if (median || !e.median) {
                // The time comes in the run's own unit and is stored in nanoseconds, so entries
                // can be divided by each other. For manual timing it is the time Loop set.
                e.nanoseconds = run.GetAdjustedRealTime() * Scale(run.time_unit);
                e.median = median;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::vector<std::string> cases;
        std::vector<std::string> payloads;
        for (const auto& [name, entry] : times_) {
            // Cuts off the side: Decode/CardHeavyCold/protoc-arena becomes Decode/CardHeavyCold.
            // Three names lead to the same case, hence the check for duplicates.
            const std::string c = name.substr(0, name.rfind('/'));
            if (std::find(cases.begin(), cases.end(), c) == cases.end()) {
                cases.push_back(c);
            }
            // Drops the direction as well, leaving CardHeavyCold. Cold names get no row of their
            // own in the second table, where they fill the cold columns of the warm payload.
            const std::string payload = c.substr(c.find('/') + 1);
            if (!payload.ends_with("Cold") &&
                std::find(payloads.begin(), payloads.end(), payload) == payloads.end()) {
                payloads.push_back(payload);
            }
        }
        std::printf("\n%-28s %12s %12s %12s %10s %10s\n", "ratio (protoc / ours)", "ours ns",
                    "protoc ns", "arena ns", "vs protoc", "vs arena");
        for (const std::string& c : cases) {
            const double ours = Time(c + "/ours");
            std::printf("%-28s %12.0f %12.0f %12.0f %9.2fx %9.2fx\n", c.c_str(), ours,
                        Time(c + "/protoc"), Time(c + "/protoc-arena"), Ratio(c, "protoc"),
                        Ratio(c, "protoc-arena"));
        }
        // The goal's view: every payload in both directions, warm and cold, against the arena.
        std::printf("\n%-16s %12s %12s %12s %12s   (protoc arena / ours)\n", "payload", "decode",
                    "decode cold", "encode", "encode cold");
        for (const std::string& p : payloads) {
            // Rebuilds the names from their parts, so the order of direction, payload and suffix
            // must match the one in AddCase.
            std::printf("%-16s %11.2fx %11.2fx %11.2fx %11.2fx\n", p.c_str(),
                        Ratio("Decode/" + p, "protoc-arena"),
                        Ratio("Decode/" + p + "Cold", "protoc-arena"),
                        Ratio("Encode/" + p, "protoc-arena"),
                        Ratio("Encode/" + p + "Cold", "protoc-arena"));
        }
    }

  private:
    struct Entry {
        double nanoseconds = 0;
        bool median = false;
    };
    // Nanoseconds per unit; the default branch covers nanoseconds themselves.
    static double Scale(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond:
                return 1e9;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kMicrosecond:
                return 1e3;
            default:
                return 1;
        }
    }
    // With ours at 200 ns and the peer at 300 ns the result is 1.5. A missing time for ours gives
    // 0 instead of a division by zero.
    double Ratio(const std::string& c, const std::string& peer) const {
        const double ours = Time(c + "/ours");
        return ours > 0 ? Time(c + "/" + peer) / ours : 0.0;
    }
    // A name that was filtered out on the command line or whose run failed has no entry and yields
    // 0.
    double Time(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second.nanoseconds;
    }
    // Sorted by name, so the tables come out in alphabetical order, not in the order of
    // registration.
    std::map<std::string, Entry> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever is left is a mistake. Checking here
    // ends the run before the payloads are built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Registration has to come before the run, which sees only benchmarks already known to the
    // library.
    AddCases();
    RatioReporter reporter;
    // Passing the reporter replaces the default console output; its base class still prints the
    // usual lines.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
