#pragma once

#include <string>

#include "schema_model.h"

namespace qxgen {

// Text of the generated files. `model` names the type-model class (e.g. CmdSerializer).
std::string EmitHeader(const SchemaModel& schema, const std::string& modelClass);
std::string EmitChunk(const SchemaModel& schema, int chunk);
std::string EmitModel(const SchemaModel& schema, const std::string& modelClass);

}  // namespace qxgen
