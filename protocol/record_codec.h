#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "protocol/wire/arena.h"
#include "protocol/wire/reflection.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_reader.h"
#include "protocol/wire/wire_writer.h"

namespace protocol {

// The serialization entries of the protocol: a record (or a root enumeration value) to its root
// message bytes, with no length prefix, and back. Works for every type of a generated schema.
// Stateless and safe to call from several threads with distinct records. The framing half
// (PackMsg, ParseRspCmd) and the payload cipher are net::QxProtocol's, which inherits these.
class RecordCodec {
  public:
    // The bare fields of the record, then its kept unknown fields; an enumeration value is written
    // as field 1. A bare number (the heartbeat's integer) is field 1 of its wire type, written
    // also when it is 0: 0 gives 08 00. Raises wire::WireError (enumeration value outside its
    // members, records nested too deep, null list elements).
    template <class T>
    static std::vector<std::uint8_t> PBSerialize(const T& value) {
        if constexpr (std::is_arithmetic_v<T>) {
            return SerializeNumber(value);
        } else if constexpr (std::is_enum_v<T>) {
            static_assert(sizeof(typename wire::ModelOf<T>::type) > 0, "not a schema type");
            wire::Writer writer;
            Write(value, writer);
            return writer.Finish();
        } else {
            static_assert(sizeof(typename wire::ModelOf<T>::type) > 0, "not a schema type");
            // One scratch buffer per thread, so encoding does not grow a new buffer each time.
            thread_local wire::BackwardWriter scratch(4096);
            std::uint8_t* p = WriteBackward(value, scratch.Start(), scratch);
            if (!scratch.HasHoles()) {
                return std::vector<std::uint8_t>(p, scratch.end());
            }
            std::vector<std::uint8_t> bytes(scratch.Mark(p));
            scratch.CopyOut(p, bytes.data());
            return bytes;
        }
    }
    // A null record raises wire::WireError with ErrorKind::Null.
    template <class T>
    static std::vector<std::uint8_t> PBSerialize(const std::shared_ptr<T>& value) {
        return PBSerialize(wire::Deref(value));
    }

    // A new record read from the bytes; absent or empty bytes give the record at its initial
    // values, never null. For an enumeration type returns the value of field 1 (0 when absent).
    // Raises wire::WireError on bytes that do not decode; the caller gets no record then.
    template <class T>
    static auto PBDeserialize(std::span<const std::uint8_t> bytes) {
        static_assert(sizeof(typename wire::ModelOf<T>::type) > 0, "not a schema type");
        if constexpr (std::is_enum_v<T>) {
            T value{};
            if (!bytes.empty()) {
                wire::Reader reader(bytes);
                while (const std::uint32_t field = reader.ReadFieldHeader()) {
                    if (field == 1) {
                        value = wire::ModelOf<T>::readRoot(T{}, reader);
                    } else {
                        reader.SkipField();
                    }
                }
            }
            return value;
        } else {
            auto record = wire::NewArenaRecord<T>();
            PBDeserialize(*record, bytes);
            return record;
        }
    }
    // Merges the bytes into `instance` (held records merged, list elements appended); nothing for
    // absent or empty bytes. Raises wire::WireError on bytes that do not decode, leaving
    // `instance` partly merged.
    template <class T>
    static void PBDeserialize(T& instance, std::span<const std::uint8_t> bytes) {
        static_assert(!std::is_enum_v<T>, "an enumeration value is read whole");
        if (!bytes.empty()) {
            wire::Reader reader(bytes);
            ReadInto(instance, reader);
        }
    }

  private:
    template <class T>
    static std::vector<std::uint8_t> SerializeNumber(T value) {
        wire::Writer writer;
        if constexpr (std::is_same_v<T, float>) {
            writer.WriteTag(wire::MakeKey(1, wire::kFixed32));
            writer.WriteFloat(value);
        } else if constexpr (std::is_same_v<T, double>) {
            writer.WriteTag(wire::MakeKey(1, wire::kFixed64));
            writer.WriteDouble(value);
        } else if constexpr (std::is_same_v<T, bool>) {
            writer.WriteTag(wire::MakeKey(1, wire::kVarint));
            writer.WriteBool(value);
        } else if constexpr (std::is_signed_v<T>) {
            writer.WriteTag(wire::MakeKey(1, wire::kVarint));
            writer.WriteInt64(value);
        } else {
            writer.WriteTag(wire::MakeKey(1, wire::kVarint));
            writer.WriteUInt64(value);
        }
        return writer.Finish();
    }
};

}  // namespace protocol
