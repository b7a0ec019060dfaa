#pragma once

#include <string>

#include "header_layout.h"
#include "schema_model.h"

namespace qxgen {

// Text of the generated files. `model` names the type-model class (e.g. CmdSerializer).
// The umbrella header includes the shared header and every group's; a group's header defines its
// records (see header_layout.h); an alias header stands for a file whose records are in another
// file's group.
std::string EmitHeader(const SchemaModel& schema, const HeaderLayout& layout);
std::string EmitCommonHeader(const SchemaModel& schema, const std::string& modelClass);
std::string EmitGroupHeader(const SchemaModel& schema, const std::string& modelClass,
                            const HeaderLayout& layout, int group);
std::string EmitAliasHeader(const SchemaModel& schema, const std::string& header);
// The include lines of one chunk: the headers that make its records and their members' types
// complete.
std::string ChunkIncludes(const SchemaModel& schema, const HeaderLayout& layout, int chunk);
std::string EmitChunk(const SchemaModel& schema, const HeaderLayout& layout, int chunk);
std::string EmitModel(const SchemaModel& schema, const std::string& modelClass);

}  // namespace qxgen
