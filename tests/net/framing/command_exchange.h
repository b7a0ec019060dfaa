#pragma once

// A game or login server stand-in's side of the protocol commands: each request as it arrived,
// and the reply it gets, for a test server on 127.0.0.1.

// Before httplib.h: the resolver header it pulls in defines a macro (_res) named like a member of
// the version records.
#include "protocol_catalogue/schema/version_registration.h"

#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/net/framing/frame_peer.h"

namespace frame_peer {

inline constexpr const char* kCommandPath = "/home/Code";

struct Exchange {
    std::mutex mutex;
    std::vector<Request> requests;
    std::function<Bytes(const Request&)> reply;

    // Answers the POSTs to `path` of `server` (plain or TLS).
    void Route(httplib::Server& server, const char* path = kCommandPath) {
        server.Post(path, [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            // A web API request has no frame: it is taken as a request without session and id.
            const Request request = ReadRequest(ToBytes(req.body)).value_or(Request{});
            requests.push_back(request);
            const Bytes body = reply ? reply(request) : Bytes{};
            res.set_content(std::string(body.begin(), body.end()), "application/octet-stream");
        });
    }
    size_t Count() {
        std::lock_guard lock(mutex);
        return requests.size();
    }
    Request At(size_t i) {
        std::lock_guard lock(mutex);
        return requests.at(i);
    }
    // The ids of the requests so far, in arrival order.
    std::vector<std::int32_t> Ids() {
        std::lock_guard lock(mutex);
        std::vector<std::int32_t> ids;
        for (const Request& r : requests) {
            ids.push_back(r.id);
        }
        return ids;
    }
};

}  // namespace frame_peer
