// libprotobuf as an independent oracle, over every record type of the catalogue: random records
// written by our codec are parsed and re-serialised by libprotobuf from the same schema with the
// same bytes as the result, and our reader reads libprotobuf's bytes back to an equal record.
// Then every type's encodings are mutated and cut short: decoding them never crashes.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "byte_rows.h"
#include "protocol/record_codec.h"
#include "protocol/wire/text_format.h"
#include "protocol_catalogue.h"
#include "random_records.h"

namespace {

namespace gp = google::protobuf;
namespace w = protocol::wire;
using Bytes = std::vector<std::uint8_t>;

// Holds libprotobuf's own model of the schema, built at run time from a descriptor set, so the
// comparison needs no generated libprotobuf classes.
class Oracle {
  public:
    Oracle() {
        std::ifstream in(QX_CATALOGUE_DESCRIPTORS, std::ios::binary);
        gp::FileDescriptorSet set;
        if (!set.ParseFromIstream(&in)) {
            throw std::runtime_error("cannot read " QX_CATALOGUE_DESCRIPTORS);
        }
        // BuildFile resolves imports against files already in the pool, so the set has to list a
        // file after the ones it imports. A null result means the file was rejected.
        for (const auto& file : set.file()) {
            if (pool_.BuildFile(file) == nullptr) {
                throw std::runtime_error("bad descriptor set");
            }
        }
    }
    // Gives null for a name the pool does not hold.
    const gp::Descriptor* Find(std::string_view fullName) const {
        return pool_.FindMessageTypeByName(std::string(fullName));
    }
    // libprotobuf's parse (partial: required fields are not enforced) and re-serialisation.
    std::optional<Bytes> Reencode(const gp::Descriptor* d, const Bytes& bytes) {
        // New hands over ownership, so the unique_ptr frees the message on both return paths.
        std::unique_ptr<gp::Message> m(factory_.GetPrototype(d)->New());
        if (!m->ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
            return std::nullopt;
        }
        std::string out = m->SerializePartialAsString();
        return Bytes(out.begin(), out.end());
    }

  private:
    // The pool is declared before the factory and so destroyed after it. The factory's prototypes
    // refer to the pool's descriptors, so the order of these two members matters.
    gp::DescriptorPool pool_;
    gp::DynamicMessageFactory factory_;
};

// The oracle is built on the first call and then shared by the tests, so the descriptor set is
// parsed once. If the constructor throws, the object stays unbuilt and the next call tries again.
Oracle& TheOracle() {
    static Oracle oracle;
    return oracle;
}

// The record pointer is untyped, so the caller must pass a record of exactly the type t describes;
// nothing here checks it.
Bytes Encode(const w::TypeInfo& t, const void* record) {
    w::Writer writer;
    t.record.write(record, writer);
    return writer.Finish();
}

// Reads into a freshly made record, so members missing from the bytes keep their initial values. A
// WireError from the reader passes through to the caller.
std::shared_ptr<void> Decode(const w::TypeInfo& t, const Bytes& bytes) {
    std::shared_ptr<void> record = t.record.make();
    w::Reader reader(bytes);
    t.record.readInto(record.get(), reader);
    return record;
}

constexpr int kRecordsPerType = 12;

// Two comparisons cover the two directions: equal bytes after libprotobuf's round trip check the
// writer, and the equal record decoded from those bytes checks the reader. The seed is fixed, so a
// failure shows up again on the next run with the same standard library.
TEST(Differential, EveryTypeAgreesWithLibprotobuf) {
    const auto& schema = protocol::CmdSerializer::Schema();
    qxtest::RandomRecords random(schema, 20240611u);
    int checked = 0;
    for (int key = 0; key < static_cast<int>(schema.types.size()); ++key) {
        const w::TypeInfo& t = schema.type(key);
        if (t.isEnum) {
            continue;
        }
        const gp::Descriptor* d = TheOracle().Find(t.fullName);
        ASSERT_NE(d, nullptr) << t.fullName << " is missing from the descriptor set";
        for (int i = 0; i < kRecordsPerType; ++i) {
            std::shared_ptr<void> record = random.Make(key);
            Bytes ours = Encode(t, record.get());
            std::optional<Bytes> theirs = TheOracle().Reencode(d, ours);
            ASSERT_TRUE(theirs.has_value())
                << t.name << ": libprotobuf cannot parse " << qxtest::ToHex(ours);
            // Comparing hex text instead of the byte vectors makes a mismatch readable in the
            // failure message.
            ASSERT_EQ(qxtest::ToHex(*theirs), qxtest::ToHex(ours))
                << t.name << " " << w::PrintRecord(schema, key, record.get());
            std::shared_ptr<void> back = Decode(t, *theirs);
            ASSERT_TRUE(w::RecordsEqual(schema, key, record.get(), back.get(), true))
                << t.name << "\n  wrote " << w::PrintRecord(schema, key, record.get())
                << "\n  read  " << w::PrintRecord(schema, key, back.get());
            ++checked;
        }
    }
    // Without this, a table holding no record types would pass with nothing compared.
    EXPECT_GT(checked, 0);
}

// Records far past the writers' first buffers, with long strings and long runs: PBSerialize and a
// Writer give the same bytes, libprotobuf re-encodes them unchanged, and its bytes read back whole.
TEST(Differential, LargeRecordsAndLongRunsAgree) {
    // The notice and the 300 URLs alone come to over 50,000 bytes. Name lengths run from 0 to 199,
    // so their length prefixes take one byte up to 127 and two bytes from 128 on. Every third
    // server, 100 in all, also carries a nested record.
    protocol::LoginWSC wsc;
    wsc.set_notice(std::string(5000, 'w'));
    for (int i = 0; i < 300; ++i) {
        protocol::ServerItem* server = &wsc.srvList().Add();
        server->set_srvId(i);
        server->set_srvName(std::string(static_cast<std::size_t>(i % 200), 'n'));
        server->set_srvUrl("http://s" + std::to_string(i) + ".invalid/" + std::string(150, 'u'));
        if (i % 3 == 0) {
            auto info = std::make_shared<protocol::PlayerInfo>();
            info->set_id(i);
            info->set_name("p" + std::to_string(i));
            server->set_playerInfo(info);
        }
    }
    const auto& schema = protocol::CmdSerializer::Schema();
    const int key = protocol::CmdSerializer::Instance().GetKeyImpl(&typeid(protocol::LoginWSC));
    const Bytes ours = protocol::RecordCodec::PBSerialize(wsc);
    w::Writer writer;
    Write(wsc, writer);
    EXPECT_EQ(writer.CopyOut(), ours);

    std::optional<Bytes> theirs =
        TheOracle().Reencode(TheOracle().Find(schema.type(key).fullName), ours);
    ASSERT_TRUE(theirs.has_value());
    ASSERT_EQ(*theirs, ours);
    auto back = protocol::RecordCodec::PBDeserialize<protocol::LoginWSC>(*theirs);
    EXPECT_EQ(back->srvList().size(), 300u);
    EXPECT_TRUE(w::RecordsEqual(schema, key, &wsc, back.get(), true));
}

// Decodes the bytes and, when they decode, writes the record again; every failure must be a
// WireError. Returns false when something else escaped.
bool DecodeSoundly(const w::TypeInfo& t, const Bytes& bytes, std::string& what) {
    // Encoding sits inside the try as well, because bytes that decode may still give a record the
    // writer refuses. The WireError handler stands first, so such an error counts as a sound
    // outcome and other standard exceptions go to the second handler.
    try {
        std::shared_ptr<void> record = Decode(t, bytes);
        Encode(t, record.get());
    } catch (const w::WireError&) {
    } catch (const std::exception& e) {
        what = e.what();
        return false;
    }
    return true;
}

// For each record type, four encodings are cut at every length short of the full one and then
// changed in 24 ways, eight of each kind. A damaged encoding may still decode; the test asks only
// that a failure be a WireError.
TEST(Mutation, MutatedAndTruncatedEncodingsNeverCrash) {
    const auto& schema = protocol::CmdSerializer::Schema();
    qxtest::RandomRecords random(schema, 7u);
    std::mt19937& rng = random.rng();
    for (int key = 0; key < static_cast<int>(schema.types.size()); ++key) {
        const w::TypeInfo& t = schema.type(key);
        if (t.isEnum) {
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            // The temporary shared_ptr lives until the end of this statement, so the raw pointer
            // stays valid while Encode runs.
            Bytes good = Encode(t, random.Make(key).get());
            std::string what;
            // An encoding of 5 bytes is tried at lengths 0 to 4. Some cuts fall between two fields
            // and leave a shorter encoding that is well formed.
            for (std::size_t cut = 0; cut < good.size(); ++cut) {
                Bytes part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
                ASSERT_TRUE(DecodeSoundly(t, part, what))
                    << t.name << " cut at " << cut << ": " << what;
            }
            // An empty encoding is skipped because size() - 1 below would wrap round to a huge
            // index.
            for (int m = 0; m < 24 && !good.empty(); ++m) {
                Bytes bad = good;
                // The positions come from the same generator as the records, so adding or removing
                // a draw here changes the records that follow.
                std::size_t at = std::uniform_int_distribution<std::size_t>(0, bad.size() - 1)(rng);
                switch (m % 3) {
                    case 0:
                        bad[at] = static_cast<std::uint8_t>(rng());
                        break;
                    case 1:
                        // Flips one bit: with a shift of 3, 0x0a becomes 0x02, which turns the key
                        // of field 1 into a key with field number 0.
                        bad[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                        break;
                    default:
                        // Inserts before the chosen byte, which shifts the rest and puts length
                        // prefixes out of step with their contents.
                        bad.insert(bad.begin() + static_cast<std::ptrdiff_t>(at),
                                   static_cast<std::uint8_t>(rng()));
                }
                ASSERT_TRUE(DecodeSoundly(t, bad, what))
                    << t.name << " " << qxtest::ToHex(bad) << ": " << what;
            }
        }
    }
}

}  // namespace
