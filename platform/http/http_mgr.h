#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/mono_singleton.h"
#include "engine/callback.h"
#include "engine/frame_hooks.h"
#include "engine/routine.h"
#include "platform/http/http_client.h"
#include "platform/http/protocol_framing.h"
#include "platform/http/web_api.h"
#include "protocol/record_codec.h"

namespace platform {

// One web API request as its caller sees it: `done` turns true (and `asyncOp` completes) on
// the main thread once the reply is in; `reply` is then set on success and empty on any
// failure (`error` says why; `answered` tells a reply that could not be read from no reply). A
// routine awaits it with `co_await WebRequestAwaiter(asyncOp)`.
struct WebApiCall {
    bool done = false;
    bool answered = false;
    std::optional<WebApiReply> reply;
    std::string error;
    std::shared_ptr<core::WebRequestOperation> asyncOp =
        std::make_shared<core::WebRequestOperation>();
};

// The game's HTTP client: JSON web API requests and protocol messages, sent by a worker
// thread; results are handed back on the main thread at the start of a frame, so no frame
// waits on the network. Kept across scene loads. Main thread only.
class HttpMgr : public core::MonoSingleton<HttpMgr> {
  public:
    static constexpr std::string_view kTypeName = "HttpMgr";

    // Taken from the settings ("PlaceholderSessionId", "GameServerCmdUrl", "WebApiBaseUrl")
    // when the client is first used, unless set before.
    static inline std::string m_staSessionId;
    static inline std::string m_staCmdUrl;
    static inline std::string m_allServerCmdUrl;
    static inline std::string m_tinyGameUrl;
    // Time-outs of every request, in milliseconds.
    static inline long m_connectTimeoutMs = 10000;
    static inline long m_totalTimeoutMs = 30000;
    // The largest reply body taken; a longer one fails its request (setting
    // "HttpReplyLimitBytes", 16 MiB when it is missing or not a positive number).
    static inline size_t m_replyLimitBytes = 16u << 20;
    // Protocol commands go only to https addresses, plain HTTP being left to loopback (setting
    // "CommandUrlsHttpsOnly", on unless it is "false"). Off, plain HTTP elsewhere still never
    // carries a password.
    static inline bool m_commandsHttpsOnly = true;

    HttpMgr();
    ~HttpMgr() override;

    // POSTs an empty body with the header "uid" (the player's user id, see SetUidSource) to
    // `cmd`, the full address. Returns the call, or nullptr when there is no scene to run the
    // client in; `onDone`, when given, runs on the main thread when the call is done.
    static std::shared_ptr<const WebApiCall> Request(
        const std::string& cmd, engine::Callback<const WebApiCall&> onDone = {});

    // Called on the main thread with the reason (no address query, no secret) when a request
    // got no answer: a network error, a time-out, an HTTP error status, a malformed reply, or a
    // reply without a frame of the request's message id (an empty one included).
    using FailedCallback = engine::Callback<const std::string&>;

    // Packs `cmdData` and POSTs it to `url`; the reply's frames are broadcast by the framing.
    // With `waiting`, the waiting window is shown until the request ends, however it ends;
    // `onFailed`, when given, hears a request that got no answer (see FailedCallback), also one
    // that could not be sent.
    template <class T>
    static void Request(const std::string& url, int32_t msgId, const T& cmdData, bool waiting,
                        FailedCallback onFailed = {}) {
        std::vector<uint8_t> payload;
        try {
            payload = protocol::RecordCodec::PBSerialize(cmdData);
        } catch (const std::exception& e) {
            RejectRecord(msgId, e.what());
            onFailed(std::string("the message cannot be written"));
            return;
        }
        if (HttpMgr* mgr = GetInstance()) {
            mgr->_Request(url, msgId, payload, waiting, std::move(onFailed));
        }
    }
    // As above, to the all-server address when `isAllServerChatting`, else to m_staCmdUrl.
    template <class T>
    static void Request(int32_t msgId, const T& cmdData, bool waiting, bool isAllServerChatting) {
        LoadSettings();
        Request(isAllServerChatting ? m_allServerCmdUrl : m_staCmdUrl, msgId, cmdData, waiting);
    }

    // Packs the serialized record and starts the Post routine; nothing is sent when no
    // framing is installed or packing fails.
    void _Request(const std::string& url, int32_t msgId, const std::vector<uint8_t>& payload,
                  bool waiting, FailedCallback onFailed = {});
    // The routine that posts `dataByte` and hands the reply to the framing; `onFailed` hears a
    // reply that holds no frame of `msgId`.
    engine::Routine Post(std::string url, std::vector<uint8_t> dataByte, bool waiting,
                         int32_t msgId = 0, FailedCallback onFailed = {});

    static void SetSessionId(std::string session) {
        LoadSettings();
        m_staSessionId = std::move(session);
    }
    static const std::string& GetSessionId() {
        LoadSettings();
        return m_staSessionId;
    }
    // Fills the addresses, the session id, the reply limit, the https rule and the TLS policy
    // (TlsPolicy::FromSettings) from the settings, once.
    static void LoadSettings();

    // Trusts the certificate authorities in `pem` besides the system's store (alone with
    // `only`), for tests against a server whose certificate a local authority signs; "" returns
    // to the system's store. Certificates are checked either way.
    static void TrustAuthoritiesForTests(std::string pem, bool only = false) {
        m_tls = TlsPolicy(std::move(pem), only);
    }

    // The network layer's framing; shared by every request.
    static void SetProtocolFraming(std::shared_ptr<ProtocolFraming> framing);
    // Where the "uid" header of the web API comes from (the saved user id); empty by default.
    // An id holding a control character or a blank is not sent (the header goes out empty).
    static void SetUidSource(std::function<std::string()> uid);
    // The header line "uid: <id>" for `uid`, or "uid;" (empty value) for an id that is empty or
    // holds a control character or a blank.
    static std::string UidHeader(const std::string& uid);
    // How the waiting window is shown and hidden; nothing by default.
    static void SetWaitingWindow(std::function<void()> show, std::function<void()> hide);

    // Requests whose results have not been handed back yet.
    size_t InFlight() const { return client_->InFlight(); }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static void RejectRecord(int32_t msgId, const char* what);
    HttpRequest MakeRequest(std::string url, std::vector<uint8_t> body) const;

    static inline TlsPolicy m_tls;

    std::unique_ptr<HttpClient> client_;
    engine::HookId drain_hook_ = 0;
};

}  // namespace platform
