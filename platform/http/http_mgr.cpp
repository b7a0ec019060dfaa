/*
 * Sends JSON web API calls and framed protocol messages through one HttpClient. A hook in the
 * frame's input phase drains the client's outcomes, and callbacks and awaiting routines continue
 * from there. A web API reply is parsed on the client's worker and then placed in a shared
 * WebApiCall. A protocol message passes the checks in _Request, is packed by the installed framing
 * and goes out in the Post routine, which gives the reply to the framing. Settings, framing,
 * waiting window and uid source are static, so they can be set before an HttpMgr exists.
 */
#include "platform/http/http_mgr.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <utility>

#include "core/files/qx_settings.h"
#include "core/framework/qx_debugger.h"
#include "engine/external_work.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/http/command_url.h"
#include "platform/http/curl_library.h"
#include "platform/http/tls_policy.h"

namespace platform {
namespace {

std::shared_ptr<ProtocolFraming>& Framing() {
    static std::shared_ptr<ProtocolFraming> framing;
    return framing;
}

struct WaitingWindow {
    std::function<void()> show;
    std::function<void()> hide;
};

WaitingWindow& Waiting() {
    static WaitingWindow window;
    return window;
}

std::function<std::string()>& UidSource() {
    static std::function<std::string()> source;
    return source;
}

// Shows the waiting window for its lifetime, so it closes on every way out of the routine,
// including the routine being dropped with its owner.
class WaitingShown {
  public:
    explicit WaitingShown(bool waiting) : shown_(waiting) {
        if (shown_ && Waiting().show) {
            Waiting().show();
        }
    }
    ~WaitingShown() { Hide(); }
    WaitingShown(const WaitingShown&) = delete;
    WaitingShown& operator=(const WaitingShown&) = delete;
    // Clears the flag as it tests it, so the window is hidden once even though Post calls this and
    // the destructor calls it again.
    void Hide() {
        if (std::exchange(shown_, false) && Waiting().hide) {
            Waiting().hide();
        }
    }

  private:
    bool shown_;
};

}  // namespace

HttpMgr::HttpMgr() : client_(std::make_unique<HttpClient>()) {
    LoadSettings();
}

void HttpMgr::LoadSettings() {
    static bool loaded = false;
    // The flag is set on the first call, and SetSessionId loads before it writes, so a later load
    // cannot overwrite the session it stored.
    if (std::exchange(loaded, true)) {
        return;
    }
    m_staSessionId = core::QxSettings::Get("PlaceholderSessionId");
    m_staCmdUrl = core::QxSettings::Get("GameServerCmdUrl");
    m_tinyGameUrl = core::QxSettings::Get("WebApiBaseUrl");
    const std::string limit = core::QxSettings::Get("HttpReplyLimitBytes");
    size_t bytes = 0;
    const auto [end, error] = std::from_chars(limit.data(), limit.data() + limit.size(), bytes);
    // The whole text must be a number: "4096" is taken, while "16MB" stops at the M and leaves the
    // default in place, as do 0 and a value too large for size_t.
    if (error == std::errc() && end == limit.data() + limit.size() && bytes > 0) {
        m_replyLimitBytes = bytes;
    } else {
        engine::log::Error("settings: \"HttpReplyLimitBytes\" is not a positive number; " +
                           std::to_string(m_replyLimitBytes) + " bytes it is");
    }
    m_commandsHttpsOnly = core::QxSettings::Get("CommandUrlsHttpsOnly") != "false";
    m_tls = TlsPolicy::FromSettings();
}

HttpMgr::~HttpMgr() = default;

void HttpMgr::Awake() {
    // The hook captures this, so OnDestroy has to remove it before the object goes away.
    drain_hook_ = scene().AddHook(engine::FramePhase::Input, [this] { client_->DrainCompleted(); });
}

void HttpMgr::OnDestroy() {
    scene().RemoveHook(drain_hook_);
}

void HttpMgr::SetProtocolFraming(std::shared_ptr<ProtocolFraming> framing) {
    Framing() = std::move(framing);
}

void HttpMgr::SetWaitingWindow(std::function<void()> show, std::function<void()> hide) {
    Waiting() = {std::move(show), std::move(hide)};
}

void HttpMgr::SetUidSource(std::function<std::string()> uid) {
    UidSource() = std::move(uid);
}

std::string HttpMgr::UidHeader(const std::string& uid) {
    // A carriage return or line feed would end the header line early and turn the rest of the id
    // into another header. The bytes are read as unsigned so that those from 0x80 up do not count
    // as negative and fail the test; "42" gives "uid: 42" and "4 2" gives "uid;".
    for (unsigned char c : uid) {
        if (c <= 0x20 || c == 0x7F) {
            engine::log::Error(
                "web API: the user id holds a character a header cannot carry; "
                "it is not sent");
            return "uid;";
        }
    }
    return uid.empty() ? "uid;" : "uid: " + uid;
}

void HttpMgr::RejectRecord(int32_t msgId, const char* what) {
    engine::log::Error("message " + std::to_string(msgId) + " not sent: " + what);
}

HttpRequest HttpMgr::MakeRequest(std::string url, std::vector<uint8_t> body) const {
    HttpRequest request;
    request.url = std::move(url);
    request.body = std::move(body);
    request.connect_timeout_ms = m_connectTimeoutMs;
    request.total_timeout_ms = m_totalTimeoutMs;
    request.max_reply_bytes = m_replyLimitBytes;
    request.tls = m_tls;
    return request;
}

std::shared_ptr<const WebApiCall> HttpMgr::Request(const std::string& cmd,
                                                   engine::Callback<const WebApiCall&> onDone) {
    HttpMgr* mgr = GetInstance();
    if (mgr == nullptr) {
        return nullptr;
    }
    HttpRequest request = mgr->MakeRequest(cmd, {});
    request.headers.push_back(UidHeader(UidSource() ? UidSource()() : std::string()));
    // The reply is parsed on the client's worker, so no frame waits for a long parse.
    request.digest = [](const std::vector<uint8_t>& body, std::string& error) -> std::any {
        return ParseWebApiReply(body, error);
    };
    auto call = std::make_shared<WebApiCall>();
    // Held through a shared pointer because the callback is stored in a std::function, which needs
    // a copyable target; the callback lets go of it before the caller's onDone runs.
    auto pending = std::make_shared<engine::ExternalWork::Scope>();
    mgr->client_->Post(std::move(request))
        ->OnDone([call, pending, onDone = std::move(onDone)](const HttpResult& result) mutable {
            pending.reset();
            // The digest runs on every reply that came whole, readable or not.
            call->answered = result.digested.has_value();
            if (!result.ok) {
                call->error = result.error;
                core::QxDebugger::Log(result.error);
            } else {
                // std::any_cast throws unless it names exactly the type the digest stored, so the
                // two must change together.
                call->reply = std::any_cast<std::optional<WebApiReply>>(result.digested);
            }
            call->done = true;
            onDone(*call);
            call->asyncOp->Complete();
        });
    return call;
}

void HttpMgr::_Request(const std::string& url, int32_t msgId, const std::vector<uint8_t>& payload,
                       bool waiting, FailedCallback onFailed) {
    const std::shared_ptr<ProtocolFraming>& framing = Framing();
    if (!framing) {
        engine::log::Error("message " + std::to_string(msgId) + " not sent: no framing");
        onFailed(std::string("nothing can send it"));
        return;
    }
    // Checked before the address, because ClassifyCommandUrl reports an address as unusable when
    // libcurl is missing, and the failure would then be blamed on the address.
    if (std::string why; LoadCurl(&why) == nullptr) {
        RejectRecord(msgId, why.c_str());
        onFailed(std::string("HTTP: ") + why);
        return;
    }
    if (!CommandUrlAllowed(ClassifyCommandUrl(url), m_commandsHttpsOnly,
                           framing->CarriesPassword(msgId))) {
        RejectRecord(msgId, "its address is not https (plain HTTP only to loopback)");
        onFailed(std::string("its address is not https"));
        return;
    }
    std::optional<std::vector<uint8_t>> frame = framing->PackMsg(msgId, m_staSessionId, payload);
    if (!frame) {
        RejectRecord(msgId, "packing failed");
        onFailed(std::string("it cannot be packed"));
        return;
    }
    StartRoutine(Post(url, std::move(*frame), waiting, msgId, std::move(onFailed)));
}

// The arguments are taken by value, since the coroutine can outlive the call that started it and
// references to that caller's data would dangle.
engine::Routine HttpMgr::Post(std::string url, std::vector<uint8_t> dataByte, bool waiting,
                              int32_t msgId, FailedCallback onFailed) {
    WaitingShown shown(waiting);
    engine::ExternalWork::Scope pending;
    std::shared_ptr<HttpCall> call =
        client_->Post(MakeRequest(std::move(url), std::move(dataByte)));
    co_await core::WebRequestAwaiter(call->operation());
    // Hidden before the failure callback or the broadcast, so neither runs with this request's
    // window still up.
    shown.Hide();
    if (!call->result().ok) {
        core::QxDebugger::Log(call->result().error);
        onFailed(call->result().error);
        co_return;
    }
    // The framing is looked up again after the wait, as it may have been replaced or removed
    // meanwhile. ParseRspCmd broadcasts the frames itself; the ids only show whether this message
    // was answered. With ids 7 and 9, message 7 ends quietly and message 8 reports a failure.
    const std::shared_ptr<ProtocolFraming>& framing = Framing();
    const std::optional<std::vector<int32_t>> ids =
        framing ? framing->ParseRspCmd(call->result().body) : std::nullopt;
    if (!ids) {
        onFailed(std::string("the reply is malformed"));
    } else if (std::find(ids->begin(), ids->end(), msgId) == ids->end()) {
        onFailed(ids->empty() ? std::string("the reply is empty")
                              : "the reply holds no answer to message " + std::to_string(msgId));
    }
}

}  // namespace platform
