#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// A folder path under the system's temporary folder, unique to this process and the running
// test. The '/' of parameterised test names becomes '_', so removing the path removes all of it.
inline std::filesystem::path UniqueTempDir(std::string_view prefix) {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return std::filesystem::temp_directory_path() /
           (std::string(prefix) + std::to_string(::getpid()) + "_" + name);
}

}  // namespace test_support
