#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "local_data.h"

namespace data {

// The configuration file's forms: readable JSON (the source a designer edits, one key per
// field name, lists as arrays, enumerations by member name) and the shipped file (the encoded
// record scrambled with the data-file key). Stateless; safe from any thread.
namespace config_file {

// Reads the bytes of a JSON source: nothing, with `error` naming the line and column (and what
// is wrong: a syntax error, invalid UTF-8, an empty file) or the path of a key given twice in
// one object, when they are no valid JSON of unique keys.
std::optional<nlohmann::json> ParseSource(std::span<const uint8_t> bytes, std::string* error);

// The JSON form of a configuration: every field that differs from its default.
nlohmann::json ToJson(const LocalDataProto::QxLocalGameInfo& info);
// A configuration from its JSON form; null with `error` naming the path of the first fault
// (an unknown field, a value of the wrong type or out of range, an unknown enumeration member).
std::shared_ptr<LocalDataProto::QxLocalGameInfo> FromJson(const nlohmann::json& json,
                                                          std::string* error);

// The encoded record, unscrambled.
std::vector<uint8_t> Encode(const LocalDataProto::QxLocalGameInfo& info);
// The shipped file's bytes: Encode scrambled with the data-file key.
std::vector<uint8_t> EncodeScrambled(const LocalDataProto::QxLocalGameInfo& info);
// Decodes the shipped file's bytes (unscrambling them first); null with `error` set when they
// do not decode, naming the table and row being read and the byte at which the failing field
// starts.
std::shared_ptr<LocalDataProto::QxLocalGameInfo> DecodeScrambled(std::span<const uint8_t> bytes,
                                                                 std::string* error);

// The faults that keep a configuration from being played, each naming its table, row and
// field, e.g. "mLevelInfoList[3].mRoadDataList: no road pieces". Empty when it is sound.
std::vector<std::string> Check(const LocalDataProto::QxLocalGameInfo& info);

}  // namespace config_file

}  // namespace data
