#pragma once

// libprotobuf over the catalogue's own descriptors: the server's way of writing and reading
// frame bodies, independent of the client's codec.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace catalogue_peer {

namespace gp = google::protobuf;
using Bytes = std::vector<std::uint8_t>;

class Catalogue {
  public:
    static Catalogue& Get() {
        static Catalogue catalogue;
        return catalogue;
    }

    // The bytes of the message `type` ("LoginSC") given in text format ("sessionId: 'abc'");
    // required fields may be left out.
    Bytes Encode(std::string_view type, const std::string& text) {
        std::unique_ptr<gp::Message> m = New(type);
        gp::TextFormat::Parser parser;
        parser.AllowPartialMessage(true);
        if (!parser.ParseFromString(text, m.get())) {
            throw std::runtime_error("bad text for " + std::string(type) + ": " + text);
        }
        const std::string out = m->SerializePartialAsString();
        return Bytes(out.begin(), out.end());
    }
    // `bytes` read as `type` (required fields not enforced), or nullptr when they do not parse.
    std::unique_ptr<gp::Message> Decode(std::string_view type, const Bytes& bytes) {
        std::unique_ptr<gp::Message> m = New(type);
        if (!m->ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
            return nullptr;
        }
        return m;
    }
    // The decoded message in one-line text form, "<does not parse>" when it does not.
    std::string Text(std::string_view type, const Bytes& bytes) {
        std::unique_ptr<gp::Message> m = Decode(type, bytes);
        return m != nullptr ? m->ShortDebugString() : "<does not parse>";
    }

  private:
    Catalogue() {
        std::ifstream in(QX_CATALOGUE_DESCRIPTORS, std::ios::binary);
        gp::FileDescriptorSet set;
        if (!set.ParseFromIstream(&in)) {
            throw std::runtime_error("cannot read " QX_CATALOGUE_DESCRIPTORS);
        }
        for (const auto& file : set.file()) {
            if (pool_.BuildFile(file) == nullptr) {
                throw std::runtime_error("bad descriptor set");
            }
        }
    }
    std::unique_ptr<gp::Message> New(std::string_view type) {
        const gp::Descriptor* d = pool_.FindMessageTypeByName("protocol." + std::string(type));
        if (d == nullptr) {
            throw std::runtime_error("no message type " + std::string(type));
        }
        return std::unique_ptr<gp::Message>(factory_.GetPrototype(d)->New());
    }

    gp::DescriptorPool pool_;
    gp::DynamicMessageFactory factory_;
};

}  // namespace catalogue_peer
