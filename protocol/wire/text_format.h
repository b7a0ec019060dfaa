#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "protocol/wire/reflection.h"

namespace protocol::wire {

// The readable text form of records, after the protobuf text format: `{ cardId: 5 name: "a"
// sub { x: 1 } list: 1 list: 2 type: SELECT_SEX }`. Used by tests, byte-row files and developer
// tools; the wire codec never depends on it. Stateless; safe from several threads on distinct
// records.

// A text that does not parse: says where and why.
class TextError : public std::runtime_error {
  public:
    TextError(std::size_t position, const std::string& message)
        : std::runtime_error(message), position_(position) {}
    std::size_t position() const { return position_; }

  private:
    std::size_t position_;
};

struct PrintOptions {
    bool multiline = false;  // one member per line, indented
};

// The record's text: the members whose value differs from a new record's, in declared order;
// floats exactly (shortest round-trip form, `nan`, `inf`, `-0`), enumeration values by name when
// they are members. `record` points at an instance of the key's record class.
std::string PrintRecord(const SchemaInfo& schema, int key, const void* record,
                        PrintOptions options = {});

// Parses one braced record text starting at text[pos] into the record (a record of the key's
// class): members named in the text are set (records merged into, list elements appended), the
// others keep their values. Returns the position after the closing brace; raises TextError on bad
// text.
std::size_t ParseRecordText(const SchemaInfo& schema, int key, void* record, std::string_view text,
                            std::size_t pos = 0);

// Member-wise equality of two records of the key's class (floats compared bit for bit; held records
// and lists compared deeply). Unknown fields are compared only when compareUnknown is true.
bool RecordsEqual(const SchemaInfo& schema, int key, const void* a, const void* b,
                  bool compareUnknown);

}  // namespace protocol::wire
