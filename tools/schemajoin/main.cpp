// qxschemajoin [--package NAME] OUT MAP ROOT FILE...: joins schema files into one unit for protoc.
// Each file's syntax and package lines are dropped and one header is written; MAP receives, per
// file, the first line (0-based) its text occupies in OUT and its path relative to ROOT, so the
// generator can name each type's source file. OUT and MAP are rewritten only when their content
// changes.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool WriteIfChanged(const std::string& path, const std::string& text) {
    std::string old;
    if (ReadAll(path, old) && old == text) {
        return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

std::string Trimmed(const std::string& l) {
    std::size_t a = l.find_first_not_of(" \t");
    if (a == std::string::npos) {
        return "";
    }
    std::size_t b = l.find_last_not_of(" \t");
    return l.substr(a, b - a + 1);
}

// True when the line starts with the keyword followed by a space, tab or `what`.
bool StartsWithWord(const std::string& t, const std::string& word, char what) {
    if (t.rfind(word, 0) != 0 || t.size() == word.size()) {
        return false;
    }
    char next = t[word.size()];
    return next == ' ' || next == '\t' || next == what;
}

}  // namespace

int main(int argc, char** argv) {
    std::string packageOverride;
    if (argc > 2 && std::string(argv[1]) == "--package") {
        packageOverride = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 4) {
        std::cerr << "usage: qxschemajoin [--package NAME] OUT MAP ROOT FILE...\n";
        return 2;
    }
    const std::string outPath = argv[1];
    const std::string mapPath = argv[2];
    const std::filesystem::path root = argv[3];
    std::vector<std::string> files(argv + 4, argv + argc);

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
            if (!l.empty() && l.back() == '\r') {
                l.pop_back();
            }
            const std::string t = Trimmed(l);
            if (StartsWithWord(t, "package", ' ')) {
                std::string name = Trimmed(t.substr(7));
                if (!name.empty() && name.back() == ';') {
                    name = Trimmed(name.substr(0, name.size() - 1));
                }
                if (package.empty()) {
                    package = name;
                }
                if (package != name) {
                    std::cerr << rel << ":" << lineNo << ": package " << name << " differs from "
                              << package << "\n";
                    return 1;
                }
                l.clear();
            } else if (StartsWithWord(t, "syntax", '=')) {
                l.clear();
            } else if (StartsWithWord(t, "import", '"')) {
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
    if (!packageOverride.empty()) {
        package = packageOverride;
    }
    std::string joined = "syntax = \"proto2\";\npackage " + package + ";\n" + body.str();
    if (!WriteIfChanged(outPath, joined) || !WriteIfChanged(mapPath, map.str())) {
        std::cerr << "cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}
