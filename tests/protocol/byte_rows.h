#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/wire/reflection.h"

namespace qxtest {

// One case of a byte-row file:
//   write  <Type> <record-text> => <hex> | error <kind>
//   read   <Type> <hex>         => <record-text> | error <kind>
//   recode <Type> <hex>         => <hex> | error <kind>   (reads, then writes the record read)
// For an enumeration type the record text is a member name or a number.
struct ByteRow {
    std::string file;
    int line = 0;
    std::string text;  // the row as written
};

// The rows of a file, comment and blank lines left out.
std::vector<ByteRow> LoadByteRows(const std::string& path);

// Runs a row against the schema; nullopt when it holds, else what went wrong.
std::optional<std::string> RunByteRow(const protocol::wire::SchemaInfo& schema, const ByteRow& row);

// "08 00 1a" <-> bytes; "-" is the empty encoding. ParseHex fails with std::invalid_argument.
std::vector<std::uint8_t> ParseHex(const std::string& text);
std::string ToHex(const std::vector<std::uint8_t>& bytes);

}  // namespace qxtest
