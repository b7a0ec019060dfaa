// The number of classes per schema file or folder, as the catalogue states them, against the
// generated type table: catches a class left out, defined twice under two names, or put in the
// wrong file.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "protocol_catalogue.h"
#include "test_paths.h"

namespace {

struct CountEntry {
    std::string file;
    int line;
    std::string path;  // a schema file, or a folder ending in '/'
    int classes;
};

std::vector<CountEntry> LoadCounts() {
    std::vector<CountEntry> entries;
    for (const auto& file : qxtest::TextFilesUnder("tests/protocol/counts")) {
        std::ifstream in(file);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            std::istringstream words(line);
            CountEntry e{file.string(), n, "", -1};
            if (!(words >> e.path) || e.path[0] == '#') {
                continue;
            }
            if (!(words >> e.classes)) {
                ADD_FAILURE_AT(e.file.c_str(), n) << "expected '<path> <count>': " << line;
                continue;
            }
            entries.push_back(e);
        }
    }
    return entries;
}

bool Covers(const std::string& entryPath, const std::string& source) {
    if (!entryPath.empty() && entryPath.back() == '/') {
        return source.rfind(entryPath, 0) == 0;
    }
    return source == entryPath;
}

TEST(ClassCounts, MatchTheSchemaFiles) {
    const auto& schema = protocol::CmdSerializer::Schema();
    std::vector<CountEntry> entries = LoadCounts();
    ASSERT_FALSE(entries.empty());
    for (const auto& e : entries) {
        int found = 0;
        for (const auto& t : schema.types) {
            if (!t.isEnum && Covers(e.path, std::string(t.sourceFile))) {
                ++found;
            }
        }
        EXPECT_EQ(found, e.classes) << e.file << ":" << e.line << ": " << e.path;
    }
}

TEST(ClassCounts, EverySchemaFileIsCounted) {
    const auto& schema = protocol::CmdSerializer::Schema();
    std::vector<CountEntry> entries = LoadCounts();
    std::map<std::string, int> uncounted;
    for (const auto& t : schema.types) {
        std::string source(t.sourceFile);
        // Stand-ins are temporary definitions of types that other files will define.
        if (t.isEnum || source.find("/zz_standins_") != std::string::npos) {
            continue;
        }
        bool covered = false;
        for (const auto& e : entries) {
            covered = covered || Covers(e.path, source);
        }
        if (!covered) {
            ++uncounted[source];
        }
    }
    for (const auto& [source, n] : uncounted) {
        ADD_FAILURE() << source << " (" << n << " classes) has no count";
    }
}

}  // namespace
