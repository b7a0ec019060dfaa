// Encode and decode of a Card-heavy message (ChallengeTarget with 10 full cards) and of a LoginWSC
// with 200 servers: our codec against protoc's generated C++ classes of the same schema, in one
// run. Both sides allocate a fresh output buffer per encode and a fresh record per decode.
#include <benchmark/benchmark.h>

#include <string>

#include "protocol/qx_protocol.h"
#include "protocol_catalogue.h"
#include "qxpeer_catalogue.pb.h"

namespace {

using namespace protocol;

std::shared_ptr<Ability> MakeAbility(int i) {
    auto a = std::make_shared<Ability>();
    a->set_type(i);
    a->set_value(i * 37);
    a->set_baseStatId(i + 1);
    return a;
}

std::shared_ptr<Card> FullCard(int n) {
    auto c = std::make_shared<Card>();
    c->set_id(9000000000LL + n);
    c->set_cardId(300 + n);
    c->set_exp(123456);
    c->set_level(60);
    c->set_strengthenExp(777);
    c->set_strengthenLevel(12);
    c->set_star(5);
    for (int i = 0; i < 4; ++i) {
        auto e = std::make_shared<Equipment>();
        e->set_itemId(5000 + i);
        e->set_strengthenLevel(i);
        e->set_strengthenExp(100 * i);
        e->set_pos(i);
        c->equipments().push_back(e);
        auto s = std::make_shared<Skill>();
        s->set_skillId(700 + i);
        s->set_level(3);
        s->set_pp(20);
        s->set_using(i == 0);
        s->set_order(i);
        c->skills().push_back(s);
    }
    for (int i = 0; i < 6; ++i) {
        auto r = std::make_shared<Rune>();
        r->set_id(88000000000LL + i);
        r->set_runeId(40 + i);
        r->set_runeLevel(10);
        r->set_runeExp(999);
        c->runes().push_back(r);
        c->individualAbility().push_back(MakeAbility(i));
        c->hardAbility().push_back(MakeAbility(i + 6));
        c->ability().push_back(MakeAbility(i + 12));
    }
    for (int i = 0; i < 2; ++i) {
        auto s = std::make_shared<RuneSuit>();
        s->set_runeSuitType(i);
        s->set_num(4);
        c->runeSuits().push_back(s);
        auto b = std::make_shared<Buff>();
        b->set_buffId(60 + i);
        b->set_rounds(3);
        c->buff().push_back(b);
    }
    for (int h = 0; h < 3; ++h) {
        auto history = std::make_shared<Abilities>();
        for (int i = 0; i < 6; ++i)
            history->ability().push_back(MakeAbility(i));
        c->individualAbilitiesHistory().push_back(history);
    }
    c->set_gender(1);
    c->set_personalityId(14);
    c->set_quality(4);
    c->set_locked(true);
    c->set_hp(4321);
    c->set_name("Card " + std::to_string(n));
    c->set_fightingCapacity(98765);
    c->set_robotRatio(0.75f);
    auto fix = std::make_shared<AbilityFix>();
    fix->set_totalDamageFix(1.1f);
    fix->set_totalDefenceFix(0.9f);
    fix->set_totalHpFix(1.2f);
    c->set_abilityFix(fix);
    c->set_hpMaxAdd(12.5f);
    c->set_physicalDamageAdd(3.25f);
    c->set_speedAdd(1.5f);
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_shared<battleAttributeAdd>();
        b->set_moduleId(i);
        b->set_hpMaxAdd(2.0f);
        b->set_speedAdd(0.5f);
        c->battleAttributes().push_back(b);
        auto q = std::make_shared<legendQuest>();
        q->set_questId(i + 1);
        q->set_questStatu(1);
        q->set_process(50);
        c->legendQuest().push_back(q);
    }
    for (int i = 0; i < 2; ++i) {
        auto f = std::make_shared<FettersbattleAttributeAdd>();
        f->set_type(i + 1);
        f->set_value(2.5f);
        f->set_petElement(3);
        c->fettersbattleAttributeAdd().push_back(f);
    }
    c->set_awakenLevel(2);
    c->set_hpAddValue(150);
    c->set_speedAddValue(12);
    c->set_zSkillGrade(3);
    c->set_hatchTimes(2);
    c->set_megaCardId(900 + n);
    auto mega = std::make_shared<MegaEvolveInfo>();
    mega->set_megaCardId(900 + n);
    mega->set_megaLevel(2);
    mega->set_megaExp(5000);
    c->megaInfo().push_back(mega);
    c->set_height(1.75f);
    c->set_weight(62.5f);
    return c;
}

ChallengeTarget CardHeavy() {
    ChallengeTarget t;
    t.set_id(1);
    t.set_playerId(424242);
    t.set_name("Challenger");
    t.set_level(77);
    t.set_fightingCapacity(1234567);
    auto f = std::make_shared<Formation>();
    f->set_type(1);
    f->set_info("1,2,3,4,5,6");
    t.set_formation(f);
    for (int i = 0; i < 10; ++i)
        t.defCards().push_back(FullCard(i));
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
        auto s = std::make_shared<ServerItem>();
        s->set_srvId(i + 1);
        s->set_srvName("Server " + std::to_string(i + 1));
        s->set_srvUrl("http://s" + std::to_string(i + 1) + ".game.invalid:8283/home/Code");
        s->set_section(i / 20);
        s->set_recommend(i % 50 == 0);
        s->set_state(1 + i % 4);
        if (i % 4 == 0) {
            auto p = std::make_shared<PlayerInfo>();
            p->set_id(1000 + i);
            p->set_name("Hero" + std::to_string(i));
            p->set_lv(30);
            p->set_vipLv(2);
            p->set_iconUrl("icon_3");
            p->set_iconFrame(1);
            p->set_fightingCapacity(5000 + i);
            s->set_playerInfo(p);
        }
        w.srvList().push_back(s);
    }
    for (int i = 0; i < 10; ++i) {
        auto z = std::make_shared<ServerSection>();
        z->set_sectionId(i);
        z->set_name("Zone " + std::to_string(i));
        w.sectionList().push_back(z);
    }
    w.noticeImgs() = {"notice_a", "notice_b"};
    return w;
}

template <class Ours>
void EncodeOurs(benchmark::State& state, const Ours& record) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = QxProtocol::PBSerialize(record);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

template <class Peer>
void EncodePeer(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    Peer peer;
    peer.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
    for (auto _ : state) {
        std::string out = peer.SerializeAsString();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

template <class Ours>
void DecodeOurs(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    for (auto _ : state) {
        auto record = QxProtocol::PBDeserialize<Ours>(bytes);
        benchmark::DoNotOptimize(record.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

template <class Peer>
void DecodePeer(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    for (auto _ : state) {
        Peer peer;
        peer.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(&peer);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

const ChallengeTarget& CardRecord() {
    static const ChallengeTarget r = CardHeavy();
    return r;
}
const std::vector<std::uint8_t>& CardBytes() {
    static const auto b = QxProtocol::PBSerialize(CardRecord());
    return b;
}
const LoginWSC& LoginRecord() {
    static const LoginWSC r = ManyServers();
    return r;
}
const std::vector<std::uint8_t>& LoginBytes() {
    static const auto b = QxProtocol::PBSerialize(LoginRecord());
    return b;
}

void BM_CardHeavy_Encode_Ours(benchmark::State& s) {
    EncodeOurs(s, CardRecord());
}
void BM_CardHeavy_Encode_Protoc(benchmark::State& s) {
    EncodePeer<qxpeer::ChallengeTarget>(s, CardBytes());
}
void BM_CardHeavy_Decode_Ours(benchmark::State& s) {
    DecodeOurs<ChallengeTarget>(s, CardBytes());
}
void BM_CardHeavy_Decode_Protoc(benchmark::State& s) {
    DecodePeer<qxpeer::ChallengeTarget>(s, CardBytes());
}
void BM_LoginWSC200_Encode_Ours(benchmark::State& s) {
    EncodeOurs(s, LoginRecord());
}
void BM_LoginWSC200_Encode_Protoc(benchmark::State& s) {
    EncodePeer<qxpeer::LoginWSC>(s, LoginBytes());
}
void BM_LoginWSC200_Decode_Ours(benchmark::State& s) {
    DecodeOurs<LoginWSC>(s, LoginBytes());
}
void BM_LoginWSC200_Decode_Protoc(benchmark::State& s) {
    DecodePeer<qxpeer::LoginWSC>(s, LoginBytes());
}

BENCHMARK(BM_CardHeavy_Encode_Ours);
BENCHMARK(BM_CardHeavy_Encode_Protoc);
BENCHMARK(BM_CardHeavy_Decode_Ours);
BENCHMARK(BM_CardHeavy_Decode_Protoc);
BENCHMARK(BM_LoginWSC200_Encode_Ours);
BENCHMARK(BM_LoginWSC200_Encode_Protoc);
BENCHMARK(BM_LoginWSC200_Decode_Ours);
BENCHMARK(BM_LoginWSC200_Decode_Protoc);

}  // namespace

BENCHMARK_MAIN();
