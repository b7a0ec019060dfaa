#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "protocol/wire/reflection.h"

namespace data {

// The readable JSON form of records described by a schema's reflection table: one key per field
// name holding every field that differs from its default (an enumeration field whenever it
// differs from its record's default), lists as arrays of their own element type, enumerations
// by member name, floats in their shortest text. Stateless; safe from any thread.

// The JSON object of the record at `record`, of the type of `key` in `schema`.
nlohmann::json RecordToJson(const protocol::wire::SchemaInfo& schema, int key, const void* record);
// Fills the record at `record` (of the type of `key`) from `json`; false with `error` naming
// the path of the first fault below `path` ("" for the root): an unknown field, a value of the
// wrong type or out of its type's range, an unknown enumeration member. The record may then be
// partly filled.
bool RecordFromJson(const protocol::wire::SchemaInfo& schema, int key, void* record,
                    const nlohmann::json& json, const std::string& path, std::string* error);

}  // namespace data
