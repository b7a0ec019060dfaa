#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Random player names made of the first field of one row and the second field of another
// row of a CSV list ("name start, name end"). Not thread-safe: main thread only.
class QxNameRandom {
  public:
    // The single instance; on first use it loads the list ListFile() names through
    // QxFileUtils::ReadCSVFile (a missing file leaves the list empty and is logged).
    static QxNameRandom& SharedInstance();
    // "/Xml/RandomName/random_name_1.csv" in review mode (QxAppManager's review check or fake
    // model), else "/Xml/RandomName/random_name.csv".
    static std::string ListFile();

    explicit QxNameRandom(std::vector<std::vector<std::string>> rows);

    // Up to 1000 attempts, each joining the start of row a to the end of row b for two
    // different random rows. With an empty `old_name` the first such name is returned,
    // otherwise the first that differs from it and has at most 18 characters (of UTF-8 text, not
    // bytes). Nothing after 1000 attempts (always so for fewer than two usable rows).
    std::optional<std::string> GetRandName(std::string_view old_name);

  private:
    std::vector<std::vector<std::string>> m_randNameList;
    std::mt19937 m_generator;
};

}  // namespace core
