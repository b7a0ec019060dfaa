// qxschemajoin OUT MAP ROOT FILE...: joins schema files into one unit for protoc.
// Each file's syntax and package lines are dropped and one header is written; MAP receives, per
// file, the first line (0-based) its text occupies in OUT and its path relative to ROOT, so the
// generator can name each type's source file. OUT and MAP are rewritten only when their content
// changes.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool WriteIfChanged(const std::string& path, const std::string& text) {
    std::string old;
    if (ReadAll(path, old) && old == text)
        return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: qxschemajoin OUT MAP ROOT FILE...\n";
        return 2;
    }
    const std::string outPath = argv[1];
    const std::string mapPath = argv[2];
    const std::filesystem::path root = argv[3];
    std::vector<std::string> files(argv + 4, argv + argc);

    const std::regex syntaxLine(R"(^\s*syntax\s*=.*$)");
    const std::regex packageLine(R"(^\s*package\s+([A-Za-z0-9_.]+)\s*;\s*$)");
    const std::regex importLine(R"(^\s*import\s+)");

    std::string package;
    std::ostringstream body;
    std::ostringstream map;
    int line = 2;  // after the two header lines
    for (const std::string& file : files) {
        std::string text;
        if (!ReadAll(file, text)) {
            std::cerr << file << ": cannot read\n";
            return 1;
        }
        std::string rel = std::filesystem::path(file).lexically_relative(root).generic_string();
        map << line << ' ' << rel << '\n';
        std::istringstream lines(text);
        std::string l;
        int lineNo = 0;
        while (std::getline(lines, l)) {
            ++lineNo;
            if (!l.empty() && l.back() == '\r')
                l.pop_back();
            std::smatch m;
            if (std::regex_match(l, m, packageLine)) {
                if (package.empty())
                    package = m[1];
                if (package != m[1].str()) {
                    std::cerr << rel << ":" << lineNo << ": package " << m[1] << " differs from "
                              << package << "\n";
                    return 1;
                }
                l.clear();
            } else if (std::regex_match(l, syntaxLine)) {
                l.clear();
            } else if (std::regex_search(l, importLine)) {
                std::cerr << rel << ":" << lineNo << ": schema files take no imports\n";
                return 1;
            }
            body << l << '\n';
            ++line;
        }
    }
    if (package.empty()) {
        std::cerr << "no package line in the schema files\n";
        return 1;
    }
    std::string joined = "syntax = \"proto2\";\npackage " + package + ";\n" + body.str();
    if (!WriteIfChanged(outPath, joined) || !WriteIfChanged(mapPath, map.str())) {
        std::cerr << "cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}
