// A file that includes one schema file's header gets its records complete, with the nested types
// of other files its members name, and encodes and decodes them.
#include <gtest/gtest.h>

#include "protocol/record_codec.h"
#include "split_schema/holder.h"

namespace {

using qxsplittest::Holder;
using qxsplittest::Keeper;
using qxsplittest::Ring;

TEST(SplitHeaders, OneFilesHeaderHoldsWhatItsMembersName) {
    Holder fresh;
    EXPECT_EQ(fresh.mode(), Keeper::Mode::Loud);

    Holder holder;
    auto part = std::make_shared<Keeper::Part>();
    part->set_size(7);
    auto link = std::make_shared<Ring::Link>();
    link->set_name("east");
    part->set_link(link);
    holder.set_part(part);
    holder.set_mode(Keeper::Mode::Quiet);

    const auto bytes = protocol::RecordCodec::PBSerialize(holder);
    // part { size: 7 link { name: "east" } } mode: Quiet (written: it is not the default)
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x0a, 0x0a, 0x08, 0x07, 0x12, 0x06, 0x0a, 0x04, 'e',
                                                'a', 's', 't', 0x10, 0x00}));
    const auto back = protocol::RecordCodec::PBDeserialize<Holder>(bytes);
    ASSERT_TRUE(back->part());
    EXPECT_EQ(back->part()->size(), 7);
    ASSERT_TRUE(back->part()->link());
    EXPECT_EQ(back->part()->link()->name(), std::optional<std::string>("east"));
    EXPECT_EQ(back->mode(), Keeper::Mode::Quiet);
}

}  // namespace
