/*
 * Bridges values held in std::any to the typed wire functions. Each template checks the dynamic
 * type of the value first and then passes the typed object to Write, ReadInto or the enum's model.
 * A wrong type ends in FailCast; an empty value is an error when writing but allowed when reading,
 * where it means there is nothing to start from.
 */
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "protocol/wire/arena.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_reader.h"
#include "protocol/wire/wire_writer.h"

namespace protocol::wire {

// The class checks of the generated type models' Serialize and Deserialize entries.

[[noreturn]] inline void FailCast(const std::any& value, const char* expected) {
    Fail(ErrorKind::InvalidCast, std::string("Unable to cast object of type '") +
                                     value.type().name() + "' to type '" + expected + "'");
}

// any_cast matches the exact type, so a pointer to a base or derived class is refused, and the
// pointer to const needs its own attempt. A null pointer inside the any still counts as a value
// and goes on to Deref.
template <class T>
void SerializeRecord(const std::any& value, Writer& writer) {
    if (!value.has_value()) {
        Fail(ErrorKind::Null, "Object reference not set to an instance of an object");
    }
    if (const auto* p = std::any_cast<std::shared_ptr<T>>(&value)) {
        Write(Deref(*p), writer);
        return;
    }
    if (const auto* p = std::any_cast<std::shared_ptr<const T>>(&value)) {
        Write(Deref(*p), writer);
        return;
    }
    FailCast(value, typeid(T).name());
}

// Accepts the enum itself or its number as an int32; other integer types are refused.
template <class E>
void SerializeEnum(const std::any& value, Writer& writer) {
    if (!value.has_value()) {
        Fail(ErrorKind::Null, "Object reference not set to an instance of an object");
    }
    if (const auto* e = std::any_cast<E>(&value)) {
        Write(*e, writer);
    } else if (const auto* i = std::any_cast<std::int32_t>(&value)) {
        Write(static_cast<E>(*i), writer);
    } else {
        FailCast(value, typeid(E).name());
    }
}

// A record passed in is filled in place and the result shares it with the caller. An empty any or
// a null pointer gets a new record.
template <class T>
std::any DeserializeRecord(const std::any& value, Reader& reader) {
    std::shared_ptr<T> record;
    if (value.has_value()) {
        const auto* p = std::any_cast<std::shared_ptr<T>>(&value);
        if (p == nullptr) {
            FailCast(value, typeid(T).name());
        }
        record = *p;
    }
    // ReadInto, not Read: overload resolution of Read on a shared_ptr checks the conversion to
    // every record class's pointer, which costs a schema-sized set of instantiations per type.
    if (!record) {
        record = NewArenaRecord<T>();
    }
    ReadInto(*record, reader);
    return std::any(std::move(record));
}

// The value passed in is only checked for its type; reading starts from E{} whatever it holds.
template <class E>
std::any DeserializeEnum(const std::any& value, Reader& reader) {
    if (value.has_value() && std::any_cast<E>(&value) == nullptr &&
        std::any_cast<std::int32_t>(&value) == nullptr) {
        FailCast(value, typeid(E).name());
    }
    return std::any(ModelOf<E>::readRoot(E{}, reader));
}

}  // namespace protocol::wire
