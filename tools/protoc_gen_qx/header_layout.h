#pragma once

#include <map>
#include <string>
#include <vector>

#include "schema_model.h"

namespace qxgen {

// How the record classes are spread over headers, so that a file that uses a few records parses
// only their schema files' classes: one header per schema file, and a shared header with what
// every one of them needs (top-level enumerations, a declaration of every top-level class, the
// type model class). A class is complete only in its own file's header; a file's header includes
// the headers of the files whose nested types its members name. Files that need each other that
// way share one header, held by the first of them; the others' headers include it.

struct HeaderGroup {
    std::string header;                   // include path of the header that defines the types
    std::vector<std::string> aliases;     // headers of the group's other files, which include it
    std::vector<const TypeModel*> types;  // every type of the group's files, schema order
    std::vector<int> needs;               // groups that must be complete first
};

struct HeaderLayout {
    std::string umbrella;  // includes everything: <base>.h
    std::string common;
    std::vector<HeaderGroup> groups;  // every group after the ones it needs
    std::map<const TypeModel*, int> groupOf;

    // The group whose header makes the type complete (a nested type's outermost record's group).
    int GroupOf(const TypeModel* t) const;
};

// `files` are the schema files' paths (as in the types' sourceFile); a header's path is
// <base>/ and the file's path below the files' common folder with .h for .proto.
HeaderLayout LayOutHeaders(const SchemaModel& schema, const std::vector<std::string>& files);

// The top-level record that holds a nested type (the type itself when it is not nested).
const TypeModel* Outermost(const TypeModel* t);

// The header of one schema file, given as <base>/<path below the common folder>.h.
std::string HeaderOfFile(const std::string& base, const std::string& file,
                         const std::string& commonFolder);

// The longest folder (ending in '/', or empty) that holds every one of the files.
std::string CommonFolder(const std::vector<std::string>& files);

}  // namespace qxgen
