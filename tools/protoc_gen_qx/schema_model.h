#pragma once

#include <google/protobuf/descriptor.h>

#include <map>
#include <string>
#include <vector>

namespace qxgen {

// What the generator knows of one schema unit: every record and enumeration with the C++ names it
// gets, its key in the type model and its members, built once from protoc's descriptors.

enum class Kind { Int32, Int64, UInt32, UInt64, Bool, Float, Double, String, Message, Enum };

struct TypeModel;

struct FieldModel {
    const google::protobuf::FieldDescriptor* desc = nullptr;
    std::string name;      // schema name
    std::string accessor;  // getter name in C++
    std::string setter;    // setter name in C++
    std::string storage;   // private member name
    Kind kind = Kind::Int32;
    bool required = false;
    bool repeated = false;
    int number = 0;
    int declaredIndex = 0;
    const TypeModel* target = nullptr;  // record or enumeration type of the member
    std::string defaultExpr;            // C++ initial value for single members ("" when none)
};

struct EnumValueModel {
    std::string name;     // schema name
    std::string cppName;  // enumerator in C++
    int number = 0;
};

struct TypeModel {
    const google::protobuf::Descriptor* message = nullptr;
    const google::protobuf::EnumDescriptor* enumeration = nullptr;
    const TypeModel* outer = nullptr;
    std::string simpleName;  // schema name
    std::string orderName;   // Outer/Inner, the name the key order sorts by
    std::string fullName;    // package.Outer.Inner
    std::string cppName;     // C++ identifier of the type itself
    std::string qualified;   // ::ns::Outer::Inner
    std::string sourceFile;
    int key = -1;
    int chunk = 0;
    std::vector<FieldModel> fields;  // declared order
    std::vector<EnumValueModel> values;
    std::vector<const TypeModel*> nested;  // nested records and enumerations, in declared order

    bool isEnum() const { return enumeration != nullptr; }
};

struct SchemaModel {
    std::string package;
    std::string ns;                                 // C++ namespace, e.g. "protocol"
    std::string base;                               // output file base name
    std::vector<std::unique_ptr<TypeModel>> types;  // schema order, outer before inner
    std::vector<const TypeModel*> byKey;
    int chunks = 1;
};

// Builds the model; on failure returns false with a message in `error`. A non-empty `keyOrder`
// lists every type by its order name (Outer/Inner) in key order; otherwise keys follow the
// lower-cased order names.
bool BuildModel(const google::protobuf::FileDescriptor* file, const std::string& ns,
                const std::map<int, std::string>& sourceMap, int chunks,
                const std::vector<std::string>& keyOrder, SchemaModel& model, std::string& error);

// A C++ identifier for a schema name: reserved words and names C++ reserves get a trailing
// underscore.
std::string SafeIdentifier(const std::string& name);

// A C++ string literal of the bytes (octal escapes for anything not plain printable).
std::string CppStringLiteral(const std::string& s);

std::string CppValueType(const FieldModel& f);    // type of one value (list element for lists)
std::string CppStorageType(const FieldModel& f);  // type of the stored member

}  // namespace qxgen
