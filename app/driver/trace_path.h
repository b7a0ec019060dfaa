#pragma once

#include <filesystem>
#include <string>

namespace app {

// Why a trace may not be written to `trace` when the program keeps its data in `data_dir`, or
// "" when it may: the trace must not be the save store (or its journal), the settings
// override, nor any other file already in the data folder unless that file is an earlier trace
// (it begins as a trace line does). Links are followed.
std::string TracePathRefusal(const std::filesystem::path& trace,
                             const std::filesystem::path& data_dir);

}  // namespace app
