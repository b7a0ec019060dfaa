// protoc-gen-qx: the protoc plugin that turns a joined schema unit into record classes,
// straight-line writers and readers, a type model and its reflection table; the classes go to one
// header per schema file (see header_layout.h) under <base>.h, which includes them all. Parameters
// (comma separated): namespace=NS (default: the package), model=CLASS (default CmdSerializer),
// chunks=N (number of .cpp files for the writers and readers), sources=MAP (file of "first-line
// path" rows that name each type's schema file), key_order=FILE (the types in key order, one per
// line as Outer/Inner, "#" comment lines; without it keys follow the lower-cased names).
#include <google/protobuf/compiler/code_generator.h>
#include <google/protobuf/compiler/plugin.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/zero_copy_stream.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "emit.h"
#include "schema_model.h"

namespace {

namespace gp = google::protobuf;

bool WriteFile(gp::compiler::GeneratorContext* context, const std::string& name,
               const std::string& text) {
    std::unique_ptr<gp::io::ZeroCopyOutputStream> out(context->Open(name));
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        void* buf;
        int size;
        if (!out->Next(&buf, &size)) {
            return false;
        }
        std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(size));
        std::memcpy(buf, p, n);
        p += n;
        left -= n;
        if (n < static_cast<std::size_t>(size)) {
            out->BackUp(size - static_cast<int>(n));
        }
    }
    return true;
}

class QxGenerator : public gp::compiler::CodeGenerator {
  public:
    bool Generate(const gp::FileDescriptor* file, const std::string& parameter,
                  gp::compiler::GeneratorContext* context, std::string* error) const override {
        std::vector<std::pair<std::string, std::string>> options;
        gp::compiler::ParseGeneratorParameter(parameter, &options);
        std::string ns;
        for (char c : file->package()) {
            ns += c == '.' ? std::string("::") : std::string(1, c);
        }
        std::string modelClass = "CmdSerializer";
        int chunks = 1;
        std::map<int, std::string> sources;
        std::vector<std::string> keyOrder;
        for (const auto& [key, value] : options) {
            if (key == "namespace") {
                ns = value;
            } else if (key == "model") {
                modelClass = value;
            } else if (key == "chunks") {
                chunks = std::stoi(value);
            } else if (key == "sources") {
                std::ifstream in(value);
                if (!in) {
                    *error = "cannot read " + value;
                    return false;
                }
                int line;
                std::string path;
                while (in >> line >> path) {
                    sources[line] = path;
                }
            } else if (key == "key_order") {
                std::ifstream in(value);
                if (!in) {
                    *error = "cannot read " + value;
                    return false;
                }
                for (std::string line; std::getline(in, line);) {
                    line.erase(0, line.find_first_not_of(" \t\r"));
                    line.erase(line.find_last_not_of(" \t\r") + 1);
                    if (!line.empty() && line[0] != '#') {
                        keyOrder.push_back(line);
                    }
                }
            } else {
                *error = "unknown parameter " + key;
                return false;
            }
        }
        qxgen::SchemaModel model;
        std::string base = file->name();
        if (base.size() > 6 && base.substr(base.size() - 6) == ".proto") {
            base.resize(base.size() - 6);
        }
        model.base = base;
        if (!qxgen::BuildModel(file, ns, sources, chunks, keyOrder, model, *error)) {
            return false;
        }
        std::vector<std::string> files;
        for (const auto& [line, path] : sources) {
            files.push_back(path);
        }
        const qxgen::HeaderLayout layout = qxgen::LayOutHeaders(model, files);
        if (!WriteFile(context, layout.umbrella, qxgen::EmitHeader(model, layout)) ||
            !WriteFile(context, layout.common, qxgen::EmitCommonHeader(model, modelClass))) {
            return false;
        }
        for (std::size_t g = 0; g < layout.groups.size(); ++g) {
            const qxgen::HeaderGroup& group = layout.groups[g];
            if (!WriteFile(
                    context, group.header,
                    qxgen::EmitGroupHeader(model, modelClass, layout, static_cast<int>(g)))) {
                return false;
            }
            for (const auto& alias : group.aliases) {
                if (!WriteFile(context, alias, qxgen::EmitAliasHeader(model, group.header))) {
                    return false;
                }
            }
        }
        if (!WriteFile(context, base + "_model.cpp", qxgen::EmitModel(model, modelClass))) {
            return false;
        }
        for (int i = 0; i < model.chunks; ++i) {
            if (!WriteFile(context, base + "_" + std::to_string(i) + ".cpp",
                           qxgen::EmitChunk(model, layout, i))) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QxGenerator generator;
    return gp::compiler::PluginMain(argc, argv, &generator);
}
