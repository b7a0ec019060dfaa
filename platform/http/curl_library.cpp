#include "platform/http/curl_library.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/log.h"
#include "engine/shared_library.h"

namespace platform {
namespace {

struct Outcome {
    std::unique_ptr<CurlLibrary> table;  // null when loading failed
    std::string why;
};

Outcome Load(const std::string& file) {
    Outcome outcome;
    std::optional<engine::SharedLibrary> library = engine::SharedLibrary::Open(file, &outcome.why);
    if (!library) {
        return outcome;
    }
    auto table = std::make_unique<CurlLibrary>();
#define QX_CURL_BIND(name)                                   \
    if (!library->Bind(table->name, "curl_" #name)) {        \
        outcome.why = file + " has no function curl_" #name; \
        return outcome;                                      \
    }
    QX_CURL_FUNCTIONS(QX_CURL_BIND)
#undef QX_CURL_BIND
    if (const CURLcode code = table->global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        outcome.why = file + " failed to initialise: " + table->easy_strerror(code);
        return outcome;
    }
    outcome.table = std::move(table);
    return outcome;
}

}  // namespace

const CurlLibrary* LoadCurl(std::string* why, const std::string& file) {
    static std::mutex mutex;
    static std::map<std::string, Outcome> loaded;
    std::lock_guard lock(mutex);
    auto it = loaded.find(file);
    if (it == loaded.end()) {
        it = loaded.emplace(file, Load(file)).first;
        if (!it->second.table) {
            engine::log::Error("HTTP: " + it->second.why + "; no request can be sent");
        }
    }
    if (!it->second.table && why != nullptr) {
        *why = it->second.why;
    }
    return it->second.table.get();
}

}  // namespace platform
