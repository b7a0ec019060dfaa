#include "header_layout.h"

#include <algorithm>
#include <functional>
#include <set>

namespace qxgen {

const TypeModel* Outermost(const TypeModel* t) {
    while (t->outer) {
        t = t->outer;
    }
    return t;
}

int HeaderLayout::GroupOf(const TypeModel* t) const {
    return groupOf.at(Outermost(t));
}

std::string CommonFolder(const std::vector<std::string>& files) {
    if (files.empty()) {
        return "";
    }
    std::string common = files.front().substr(0, files.front().rfind('/') + 1);
    for (const auto& f : files) {
        while (!common.empty() && f.compare(0, common.size(), common) != 0) {
            common.pop_back();
            common.erase(common.rfind('/') + 1);
        }
    }
    return common;
}

std::string HeaderOfFile(const std::string& base, const std::string& file,
                         const std::string& commonFolder) {
    std::string rel = file.empty() ? "records" : file.substr(commonFolder.size());
    if (rel.size() > 6 && rel.compare(rel.size() - 6, 6, ".proto") == 0) {
        rel.resize(rel.size() - 6);
    }
    return base + "/" + rel + ".h";
}

HeaderLayout LayOutHeaders(const SchemaModel& s, const std::vector<std::string>& schemaFiles) {
    HeaderLayout layout;
    layout.umbrella = s.base + ".h";
    layout.common = s.base + "_common.h";

    // Every file gets a header, also one without types (an empty one); types whose file is not
    // known go to a header of their own.
    std::vector<std::string> files = schemaFiles;
    for (const auto& t : s.types) {
        if (std::find(files.begin(), files.end(), t->sourceFile) == files.end()) {
            files.push_back(t->sourceFile);
        }
    }
    std::vector<std::string> named;
    for (const auto& f : files) {
        if (!f.empty()) {
            named.push_back(f);
        }
    }
    const std::string commonFolder = CommonFolder(named);
    std::map<std::string, int> fileIndex;
    for (std::size_t i = 0; i < files.size(); ++i) {
        fileIndex[files[i]] = static_cast<int>(i);
    }

    // Which files a file's classes need complete: those holding the outer records of the nested
    // types its members name, and those of the records its lists hold (a list owns and deletes
    // its elements).
    std::vector<std::set<int>> fileNeeds(files.size());
    for (const auto& t : s.types) {
        const int from = fileIndex.at(t->sourceFile);
        for (const auto& f : t->fields) {
            const bool heldList = f.repeated && f.kind == Kind::Message;
            if (f.target && (f.target->outer || heldList)) {
                const int to = fileIndex.at(Outermost(f.target)->sourceFile);
                if (to != from) {
                    fileNeeds[static_cast<std::size_t>(from)].insert(to);
                }
            }
        }
    }

    // Tarjan's strongly connected components: each comes out after every one it reaches, so the
    // groups are in the order their headers can be written.
    const int n = static_cast<int>(files.size());
    std::vector<int> index(files.size(), -1), low(files.size(), 0), groupOfFile(files.size(), -1);
    std::vector<int> stack;
    std::vector<bool> onStack(files.size(), false);
    int counter = 0;
    std::function<void(int)> visit = [&](int v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack[v] = true;
        for (int w : fileNeeds[v]) {
            if (index[w] < 0) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack[w]) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) {
            return;
        }
        std::vector<int> members;
        int w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack[w] = false;
            members.push_back(w);
        } while (w != v);
        std::sort(members.begin(), members.end());
        HeaderGroup g;
        g.header = HeaderOfFile(s.base, files[members.front()], commonFolder);
        for (std::size_t i = 1; i < members.size(); ++i) {
            g.aliases.push_back(HeaderOfFile(s.base, files[members[i]], commonFolder));
        }
        const int id = static_cast<int>(layout.groups.size());
        for (int m : members) {
            groupOfFile[m] = id;
        }
        std::set<int> needs;
        for (int m : members) {
            for (int to : fileNeeds[m]) {
                if (groupOfFile[to] != id) {
                    needs.insert(groupOfFile[to]);
                }
            }
        }
        g.needs.assign(needs.begin(), needs.end());
        layout.groups.push_back(std::move(g));
    };
    for (int v = 0; v < n; ++v) {
        if (index[v] < 0) {
            visit(v);
        }
    }
    for (const auto& t : s.types) {
        const int g = groupOfFile[fileIndex.at(t->sourceFile)];
        layout.groups[static_cast<std::size_t>(g)].types.push_back(t.get());
        layout.groupOf[t.get()] = g;
    }
    return layout;
}

}  // namespace qxgen
