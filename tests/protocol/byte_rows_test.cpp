// The byte examples of every subsystem, one test per file of tests/protocol/bytes/.
#include <gtest/gtest.h>

#include "byte_rows.h"
#include "protocol_catalogue.h"
#include "test_paths.h"

namespace {

class ByteRowFile : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(ByteRowFile, EveryRowHolds) {
    const auto& schema = protocol::CmdSerializer::Schema();
    std::vector<qxtest::ByteRow> rows = qxtest::LoadByteRows(GetParam().string());
    ASSERT_FALSE(rows.empty()) << GetParam() << " holds no rows";
    for (const auto& row : rows) {
        if (auto failure = qxtest::RunByteRow(schema, row)) {
            ADD_FAILURE_AT(row.file.c_str(), row.line) << row.text << "\n  " << *failure;
        }
    }
}

std::string FileStem(const testing::TestParamInfo<std::filesystem::path>& info) {
    std::string name = info.param.stem().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Bytes, ByteRowFile,
                         testing::ValuesIn(qxtest::TextFilesUnder("tests/protocol/bytes")),
                         FileStem);

TEST(ByteRowRunner, ReportsAWrongExpectation) {
    const auto& schema = protocol::CmdSerializer::Schema();
    qxtest::ByteRow wrongBytes{"inline", 1, "write ItemMsg {} => 08 00 10 01"};
    qxtest::ByteRow wrongKind{"inline", 2, "read ItemMsg 08 => error length"};
    qxtest::ByteRow wrongRecord{"inline", 3, "read ItemMsg 08 05 => { itemId: 6 }"};
    qxtest::ByteRow unknownType{"inline", 4, "write NoSuchType {} => -"};
    qxtest::ByteRow unknownMember{"inline", 5, "write ItemMsg { nope: 1 } => -"};
    for (const auto& row : {wrongBytes, wrongKind, wrongRecord, unknownType, unknownMember}) {
        EXPECT_TRUE(qxtest::RunByteRow(schema, row).has_value()) << row.text;
    }
}

}  // namespace
