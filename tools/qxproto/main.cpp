// qxproto: developer tool over the protocol catalogue.
//   qxproto keys           key and type name of every type, in key order
//   qxproto new TYPE       the bytes of a new record (or enumeration value 0) of TYPE, on stdout
//   qxproto recode TYPE    reads bytes on stdin as TYPE, writes the re-encoded bytes on stdout
//   qxproto dump TYPE      reads bytes on stdin as TYPE, prints the record as text
// Errors go to stderr with exit status 1 (2 for bad usage).
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "protocol/wire/text_format.h"
#include "protocol_catalogue.h"

namespace {

namespace w = protocol::wire;

int Usage() {
    std::cerr << "usage: qxproto keys | new TYPE | recode TYPE | dump TYPE\n";
    return 2;
}

std::vector<std::uint8_t> ReadStdin() {
    std::freopen(nullptr, "rb", stdin);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(std::cin), {});
}

void WriteStdout(const std::vector<std::uint8_t>& bytes) {
    std::freopen(nullptr, "wb", stdout);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

int Run(const std::string& command, const std::string& typeName) {
    const auto& schema = protocol::CmdSerializer::Schema();
    const int key = schema.FindKey(typeName);
    if (key < 0) {
        std::cerr << "qxproto: no type '" << typeName << "' in the catalogue\n";
        return 1;
    }
    const w::TypeInfo& t = schema.type(key);
    if (command == "new") {
        // A new enumeration value is 0, as a new record's member holds it; an enumeration without
        // a member 0 fails to write it.
        if (t.isEnum) {
            WriteStdout(w::WriteRootValue(t, nullptr, 0));
        } else {
            WriteStdout(w::WriteRootValue(t, t.record.make().get(), 0));
        }
        return 0;
    }
    std::vector<std::uint8_t> bytes = ReadStdin();
    if (t.isEnum) {
        std::int32_t value = w::ReadRootEnum(t, bytes);
        if (command == "recode") {
            WriteStdout(w::WriteRootValue(t, nullptr, value));
        } else {
            std::string name = std::to_string(value);
            for (const auto& v : t.values) {
                if (v.number == value) {
                    name = std::string(v.name);
                }
            }
            std::cout << t.name << " " << name << "\n";
        }
        return 0;
    }
    std::shared_ptr<void> record = t.record.make();
    w::Reader reader(bytes);
    t.record.readInto(record.get(), reader);
    if (command == "recode") {
        WriteStdout(w::WriteRootValue(t, record.get(), 0));
    } else {
        std::cout << t.name << " " << w::PrintRecord(schema, key, record.get(), {.multiline = true})
                  << "\n";
        const w::UnknownFieldStore* unknown = t.record.unknown(record.get(), false);
        if (unknown != nullptr) {
            std::cout << "# " << unknown->bytes().size() << " bytes of unknown fields\n";
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::string command = argv[1];
    if (command == "keys") {
        if (argc != 2) {
            return Usage();
        }
        const auto& schema = protocol::CmdSerializer::Schema();
        for (std::size_t i = 0; i < schema.types.size(); ++i) {
            std::cout << i << " " << schema.types[i].name << "\n";
        }
        return 0;
    }
    if ((command != "new" && command != "recode" && command != "dump") || argc != 3) {
        return Usage();
    }
    try {
        return Run(command, argv[2]);
    } catch (const w::WireError& e) {
        std::cerr << "qxproto: " << w::ErrorKindName(e.kind()) << ": " << e.what() << "\n";
        return 1;
    }
}
