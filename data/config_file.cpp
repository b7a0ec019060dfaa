#include "data/config_file.h"

#include <nlohmann/json.hpp>

#include "core/files/qx_file_utils.h"
#include "data/record_json.h"
#include "protocol/wire/reflection.h"
#include "protocol/wire/wire_error.h"

namespace data::config_file {

namespace {

using protocol::wire::SchemaInfo;

const SchemaInfo& Schema() {
    return LocalDataProto::LocalDataProtoSerializer::Schema();
}

int RootKey() {
    static const int key = Schema().FindKey("QxLocalGameInfo");
    return key;
}

}  // namespace

nlohmann::json ToJson(const LocalDataProto::QxLocalGameInfo& info) {
    return RecordToJson(Schema(), RootKey(), &info);
}

std::shared_ptr<LocalDataProto::QxLocalGameInfo> FromJson(const nlohmann::json& json,
                                                          std::string* error) {
    auto info = std::make_shared<LocalDataProto::QxLocalGameInfo>();
    if (!RecordFromJson(Schema(), RootKey(), info.get(), json, "", error)) {
        return nullptr;
    }
    return info;
}

std::vector<uint8_t> Encode(const LocalDataProto::QxLocalGameInfo& info) {
    protocol::wire::Writer writer;
    Write(info, writer);
    return writer.CopyOut();
}

std::vector<uint8_t> EncodeScrambled(const LocalDataProto::QxLocalGameInfo& info) {
    return core::QxFileUtils::XorDataFile(Encode(info));
}

std::shared_ptr<LocalDataProto::QxLocalGameInfo> DecodeScrambled(std::span<const uint8_t> bytes,
                                                                 std::string* error) {
    auto info = std::make_shared<LocalDataProto::QxLocalGameInfo>();
    const bool decoded = core::QxFileUtils::ReadPbFile(bytes, [&](std::span<const uint8_t> plain) {
        try {
            protocol::wire::Reader reader(plain);
            ReadInto(*info, reader);
            return true;
        } catch (const protocol::wire::WireError& e) {
            if (error) {
                *error = std::string("does not decode: ") + e.what();
            }
            return false;
        }
    });
    return decoded ? info : nullptr;
}

}  // namespace data::config_file
