// Before httplib.h: the resolver header it pulls in defines a macro named like a record field.
#include "protocol_catalogue/schema/login_road.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <any>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/scene.h"
#include "platform/http/http_mgr.h"
#include "platform/http/web_api.h"
#include "tests/support/loopback_server.h"
#include "tests/support/loopback_socket.h"

namespace {

using platform::HttpMgr;
using platform::WebApiCall;
using test_support::ServerRunning;

// A TCP port on 127.0.0.1 that takes connections (the kernel completes them) and never
// answers, or, once closed, refuses them.
class SilentPort {
  public:
    // Nothing in this class accepts a connection, so a client gets connected and then waits until
    // its own time-out. RawPeer does the accepting itself through fd().
    SilentPort() {
        fd_ = test_support::BindLoopbackSocket(&port_);
        listen(fd_, 8);
    }
    ~SilentPort() { Close(); }
    void Close() {
        // Close can run twice, once from a test and once from the destructor. Setting fd_ to -1
        // keeps the second run from closing a number that may by then belong to another socket.
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    int port() const { return port_; }
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
    // Stays set after Close, so a test can still aim at the port that now refuses.
    int port_ = 0;
};

// Answers one request with a fixed JSON reply and keeps the request's head as sent, byte
// for byte (the test server library drops headers with an empty value).
class RawPeer {
  public:
    RawPeer() {
        // The thread waits in accept until a client comes and the destructor joins it, so a test
        // that creates a RawPeer has to connect to it.
        thread_ = std::thread([this] {
            int conn = accept(port_.fd(), nullptr, nullptr);
            if (conn < 0) {
                return;
            }
            char buffer[4096];
            // TCP may deliver the head in several pieces, so reading goes on until the blank line
            // that ends it. A closed or failed connection gives n <= 0 and ends the loop with
            // whatever has arrived.
            while (head.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = read(conn, buffer, sizeof(buffer));
                if (n <= 0) {
                    break;
                }
                head.append(buffer, static_cast<size_t>(n));
            }
            // Content-Length must match the body: {"code":0} is 10 bytes.
            const std::string reply =
                "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n{\"code\":0}";
            (void)!write(conn, reply.data(), reply.size());
            close(conn);
        });
    }
    ~RawPeer() { thread_.join(); }
    int port() const { return port_.port(); }
    // Filled by the thread before it sends the reply, so a test reads it once its call has
    // completed.
    std::string head;

  private:
    SilentPort port_;
    std::thread thread_;
};

// A framing that marks the packed frame and records the replies it is handed.
class RecordingFraming : public platform::ProtocolFraming {
  public:
    // The frame is readable text followed by the raw payload: id 1001 with session "0123456789"
    // gives "1001|0123456789|" and then the payload bytes.
    std::optional<std::vector<uint8_t>> PackMsg(int32_t msgId, const std::string& sessionId,
                                                const std::vector<uint8_t>& payload) override {
        std::string head = std::to_string(msgId) + "|" + sessionId + "|";
        std::vector<uint8_t> frame(head.begin(), head.end());
        frame.insert(frame.end(), payload.begin(), payload.end());
        return frame;
    }
    std::optional<std::vector<int32_t>> ParseRspCmd(const std::vector<uint8_t>& reply) override {
        // Recorded before it is judged, so empty and malformed replies show up in the list too.
        replies.emplace_back(reply.begin(), reply.end());
        // An empty reply is well formed but holds no message, hence an empty list. For comparison,
        // "1002|x" gives {1002} and "<html>oops</html>", having no bar, gives nullopt.
        if (reply.empty()) {
            return std::vector<int32_t>{};
        }
        // The reply's text is "<id>|..." for a frame of that id, anything else is malformed.
        const std::string text(reply.begin(), reply.end());
        const size_t bar = text.find('|');
        if (bar == std::string::npos || bar == 0) {
            return std::nullopt;
        }
        return std::vector<int32_t>{std::stoi(text.substr(0, bar))};
    }
    bool CarriesPassword(int32_t) const override { return false; }
    std::vector<std::string> replies;
};

// Gives each test a loopback server under /v1/ and a scene whose frames it runs itself. The
// handler notes what it received in the seen_ fields and answers with reply_status and reply_body,
// so a test sets those two before it sends.
class HttpMgrTest : public testing::Test {
  protected:
    HttpMgrTest() {
        // Shorter than the values the destructor puts back, and below the five seconds of
        // RunUntil, so a request that times out still completes inside the wait.
        HttpMgr::m_connectTimeoutMs = 2000;
        HttpMgr::m_totalTimeoutMs = 3000;
        server.server.Post("/v1/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            seen_uid = req.has_header("uid");
            seen_body = req.body;
            seen_path = req.path;
            seen_query = req.params;
            res.status = reply_status;
            res.set_content(reply_body, "application/json");
        });
        server.Start();
        base = "http://127.0.0.1:" + std::to_string(server.port) + "/v1/";
    }
    ~HttpMgrTest() override {
        HttpMgr::m_connectTimeoutMs = 10000;
        HttpMgr::m_totalTimeoutMs = 30000;
        // These settings are static and the callbacks capture local variables of a test, so they
        // are removed before another test could call them.
        HttpMgr::SetProtocolFraming(nullptr);
        HttpMgr::SetWaitingWindow({}, {});
    }

    // Runs frames until `done` holds or five seconds pass; returns the frames run.
    int RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int frames = 0;
        // Each pass advances the scene by 0.02 seconds but sleeps one real millisecond, which
        // gives the network threads time to work. The condition is tested first, so one that
        // already holds costs no frame. The result does not tell success from running out of time;
        // callers check the condition again.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            scene.RunFrame(0.02, time += 0.02);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }
    std::shared_ptr<const WebApiCall> Send(const std::string& url) {
        auto call = HttpMgr::Request(url);
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        EXPECT_NE(call, nullptr);
        RunUntil([&] { return call->done; });
        EXPECT_TRUE(call->done);
        return call;
    }

    engine::Scene scene;
    double time = 0;
    ServerRunning<httplib::Server> server;
    std::string base;
    int reply_status = 200;
    std::string reply_body = R"({"code":0,"data":{"invitedUsers":[{"uid":"7","actived":"1"}]}})";
    bool seen_uid = false;
    // Tells a request that never reached the handler from one that came with an empty body.
    std::string seen_body = "unset";
    std::string seen_path;
    std::multimap<std::string, std::string> seen_query;
};

TEST_F(HttpMgrTest, GoodReplyArrivesParsedWithEmptyUidAndBody) {
    auto call = Send(base + platform::GetAccountPath());
    ASSERT_TRUE(call->reply.has_value()) << call->error;
    EXPECT_EQ(call->reply->code, 0);
    EXPECT_EQ(call->reply->data["invitedUsers"][0]["uid"], "7");
    EXPECT_EQ(seen_path, "/v1/getAccount");
    EXPECT_EQ(seen_body, "");
}

TEST_F(HttpMgrTest, WebApiRequestCarriesAnEmptyUidHeaderAndNoBody) {
    RawPeer peer;
    auto call = Send("http://127.0.0.1:" + std::to_string(peer.port()) + "/v1/getAccount");
    ASSERT_TRUE(call->reply.has_value()) << call->error;
    // rfind with position 0 looks at the very start of the text, so the request line has to come
    // first.
    EXPECT_EQ(peer.head.rfind("POST /v1/getAccount HTTP/1.1\r\n", 0), 0u) << peer.head;
    // The header must be present with nothing after the colon, which is why this test reads the
    // raw bytes.
    EXPECT_NE(peer.head.find("\r\nuid:\r\n"), std::string::npos) << peer.head;
    EXPECT_NE(peer.head.find("\r\nContent-Length: 0\r\n"), std::string::npos) << peer.head;
    EXPECT_EQ(peer.head.find("Content-Type"), std::string::npos) << peer.head;
}

TEST_F(HttpMgrTest, WebApiRequestCarriesTheSavedUserId) {
    HttpMgr::SetUidSource([] { return std::string("player-7"); });
    RawPeer peer;
    auto call = Send("http://127.0.0.1:" + std::to_string(peer.port()) + "/v1/getAccount");
    // The source is static. It is cleared before the ASSERT, which may leave the test early and
    // would otherwise let this id into later tests.
    HttpMgr::SetUidSource({});
    ASSERT_TRUE(call->reply.has_value()) << call->error;
    EXPECT_NE(peer.head.find("\r\nuid: player-7\r\n"), std::string::npos) << peer.head;
}

// An id that would end the header line early is not sent at all.
TEST(HttpUidHeader, IdsAHeaderCannotCarryGoOutEmpty) {
    EXPECT_EQ(HttpMgr::UidHeader("u-1"), "uid: u-1");
    // In libcurl's header list a name ending in a semicolon sends the header with an empty value,
    // while "uid:" would leave it out.
    EXPECT_EQ(HttpMgr::UidHeader(""), "uid;");
    // Sent as it is, this id would end the uid line and add an X-Admin header of its own.
    EXPECT_EQ(HttpMgr::UidHeader("u1\r\nX-Admin: 1"), "uid;");
    EXPECT_EQ(HttpMgr::UidHeader("two words"), "uid;");
}

// A screen that awaits a web API request inside a routine.
class AwaitingScreen : public engine::Component {
  public:
    void Ask(std::string url) { StartRoutine(Await(std::move(url))); }
    std::optional<int32_t> code;
    bool finished = false;

  private:
    // The address is taken by value and the call is held in a local variable, so both live in the
    // routine and survive its suspension.
    engine::Routine Await(std::string url) {
        std::shared_ptr<const WebApiCall> call = HttpMgr::Request(url);
        // Suspends the routine until the operation completes, while the scene goes on running
        // frames.
        co_await core::WebRequestAwaiter(call->asyncOp);
        if (call->reply) {
            code = call->reply->code;
        }
        // Set with or without a reply, so a test can tell a finished request without a code from
        // one still under way.
        finished = true;
    }
};

TEST_F(HttpMgrTest, RoutineAwaitsTheReplyWithoutBlockingTheFrame) {
    reply_body = R"({"code":201})";
    auto* screen = scene.CreateObject("screen")->AddComponent<AwaitingScreen>();
    screen->Ask(base + platform::BindInvCodePath("x"));
    const int frames = RunUntil([&] { return screen->finished; });
    EXPECT_TRUE(screen->finished);
    // At least one frame must pass, which shows that the reply did not arrive inside Ask.
    EXPECT_GE(frames, 1);
    EXPECT_EQ(screen->code, std::optional<int32_t>(201));
}

struct ReplyCase {
    const char* name;
    int status;
    const char* body;
    std::optional<int32_t> code;  // none: the caller receives no reply
};

// GoogleTest finds this function by argument type and prints the case's name instead of the bytes
// of the struct.
void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the server fixture with a parameter, so each case runs with a server and scene of its own.
class HttpReplies : public HttpMgrTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(HttpReplies, CompleteWithTheirCodeOrNothing) {
    reply_status = GetParam().status;
    reply_body = GetParam().body;
    auto call = Send(base + platform::ExchangePath(42));
    // The handler notes the query before it answers, so this holds for the error statuses as well.
    EXPECT_EQ(seen_query.find("goodsId")->second, "42");
    // An HTTP error is no answer; a body that cannot be read is an answer all the same.
    EXPECT_EQ(call->answered, GetParam().status < 400);
    // A missing reply must come with a reason, also where the server did answer: the text code
    // "zero" gives answered true, no reply and an error.
    if (GetParam().code) {
        ASSERT_TRUE(call->reply.has_value()) << call->error;
        EXPECT_EQ(call->reply->code, *GetParam().code);
    } else {
        EXPECT_FALSE(call->reply.has_value());
        EXPECT_FALSE(call->error.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpReplies,
    testing::Values(ReplyCase{"NumberCode", 200, R"({"code":206,"data":{}})", 206},
                    ReplyCase{"CodeAsDigitText", 200, R"({"code":"0","data":{}})", 0},
                    ReplyCase{"CodeTextNotANumber", 200, R"({"code":"zero"})", std::nullopt},
                    ReplyCase{"NoCode", 200, R"({"data":{}})", std::nullopt},
                    ReplyCase{"NotJson", 200, "<html>oops</html>", std::nullopt},
                    ReplyCase{"ServerErrorWithJson", 500, R"({"code":0})", std::nullopt},
                    ReplyCase{"NotFound", 404, "", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A reply longer than the limit is refused whether or not it announces its length; one at the
// limit is taken.
TEST_F(HttpMgrTest, RepliesLongerThanTheLimitAreRefused) {
    HttpMgr::LoadSettings();  // so that the settings do not replace the limit set here
    HttpMgr::m_replyLimitBytes = 1000;
    // A reply of exactly `size` bytes.
    const std::string head = R"({"code":0,"data":{"pad":")";
    // The head is 25 bytes and the closing part 3, so a size of 1000 takes 972 filler characters:
    // 25 + 972 + 3 = 1000.
    auto body_of = [&head](size_t size) {
        return head + std::string(size - head.size() - 3, 'x') + R"("}})";
    };
    // Chunked transfer announces no length, so the excess can be noticed only while the bytes
    // arrive. The 5000 bytes go out in ten writes of 500, and a failed write, as after the client
    // has hung up, ends the sending.
    server.server.Post("/chunked", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [&](size_t, httplib::DataSink& sink) {
            const std::string body = body_of(5000);
            for (size_t at = 0; at < body.size(); at += 500) {
                if (!sink.write(body.data() + at, 500)) {
                    return false;
                }
            }
            sink.done();
            return true;
        });
    });
    // One byte over the limit. Together with the body of exactly 1000 below, it pins the boundary.
    reply_body = body_of(1001);
    auto announced = Send(base + platform::GetAccountPath());
    EXPECT_FALSE(announced->reply.has_value());
    EXPECT_NE(announced->error.find("larger than 1000 bytes"), std::string::npos)
        << announced->error;

    auto streamed = Send("http://127.0.0.1:" + std::to_string(server.port) + "/chunked");
    EXPECT_FALSE(streamed->reply.has_value());
    EXPECT_NE(streamed->error.find("larger than 1000 bytes"), std::string::npos) << streamed->error;

    reply_body = body_of(1000);
    auto at_limit = Send(base + platform::GetAccountPath());
    ASSERT_TRUE(at_limit->reply.has_value()) << at_limit->error;
    EXPECT_EQ(at_limit->reply->data["pad"].get<std::string>().size(), 1000u - head.size() - 3);
    // The fixture's destructor does not put this static limit back, so the test does: 16u << 20 is
    // 16777216 bytes.
    HttpMgr::m_replyLimitBytes = 16u << 20;
}

// The digest of a reply runs on the client's worker, never on the thread that drains it.
TEST_F(HttpMgrTest, RepliesAreDigestedOffTheMainThread) {
    // Uses a client of its own, so that this thread does the draining and its id can be compared
    // with that of the digest.
    platform::HttpClient client;
    platform::HttpRequest request;
    request.url = base + platform::GetAccountPath();
    std::thread::id digested_on;
    request.digest = [&](const std::vector<uint8_t>& body, std::string& error) -> std::any {
        digested_on = std::this_thread::get_id();
        return platform::ParseWebApiReply(body, error);
    };
    auto call = client.Post(std::move(request));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!call->IsDone() && std::chrono::steady_clock::now() < deadline) {
        // A call becomes done through the drain, so waiting without this line would last until the
        // deadline.
        client.DrainCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(call->IsDone());
    ASSERT_TRUE(call->result().ok) << call->result().error;
    // A default id stands for no thread, so this check proves that the digest ran at all and the
    // next one that it ran elsewhere.
    EXPECT_NE(digested_on, std::thread::id());
    EXPECT_NE(digested_on, std::this_thread::get_id());
    // any_cast needs the exact stored type, which is the optional that ParseWebApiReply returns
    // and not the bare reply.
    auto reply = std::any_cast<std::optional<platform::WebApiReply>>(call->result().digested);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->code, 0);
}

TEST_F(HttpMgrTest, InvitationCodeReachesTheServerExactly) {
    // Holds characters with a meaning in a query. Unescaped, the & would end the value at "a" and
    // start a second parameter named b.
    const std::string code = "a&b= c%";
    Send(base + platform::BindInvCodePath(code));
    // Must hold before the next line, which follows the iterator without a check.
    ASSERT_EQ(seen_query.count("invCode"), 1u);
    EXPECT_EQ(seen_query.find("invCode")->second, code);
}

TEST_F(HttpMgrTest, RefusedConnectionGivesNothing) {
    // Binding first yields a port number that was free; once the socket is closed, a connection to
    // it is refused.
    SilentPort closed;
    const int port = closed.port();
    closed.Close();
    auto call = Send("http://127.0.0.1:" + std::to_string(port) + "/v1/getAccount");
    EXPECT_FALSE(call->reply.has_value());
    EXPECT_FALSE(call->answered);
    EXPECT_FALSE(call->error.empty());
}

TEST_F(HttpMgrTest, SilentServerTimesOutWhileFramesKeepRunning) {
    // Set before the request is made, so that it applies to it.
    HttpMgr::m_totalTimeoutMs = 300;
    SilentPort silent;
    auto call = HttpMgr::Request("http://127.0.0.1:" + std::to_string(silent.port()) + "/v1/x");
    const auto started = std::chrono::steady_clock::now();
    const int frames = RunUntil([&] { return call->done; });
    EXPECT_TRUE(call->done);
    EXPECT_FALSE(call->reply.has_value());
    // The frame loop went on while the request waited for its time-out.
    EXPECT_GT(frames, 10);
    // The clock is read after the request was made, so slightly less than the full 300 ms may be
    // measured; 250 leaves room for that.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
}

// A self-signed certificate for 127.0.0.1, made afresh, which no trusted root vouches for.
struct SelfSigned {
    SelfSigned() {
        key = EVP_RSA_gen(2048);
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from now for 3600 seconds, so the dates give no cause for refusal.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        // This is the certificate's own name object, not a copy: adding an entry changes the
        // certificate, and the name must not be freed separately.
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equal to subject, with a signature by the certificate's own key, is what makes it
        // self-signed. Signing comes last because the signature covers the fields set above.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        // X509_set_pubkey took a reference of its own to the key, so both objects are released
        // here.
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

TEST_F(HttpMgrTest, UntrustedCertificateIsRefused) {
    // Declared before the server that uses its certificate and key, so it is destroyed after it.
    SelfSigned identity;
    ServerRunning<httplib::SSLServer> tls(identity.cert, identity.key);
    bool reached = false;
    tls.server.Post("/v1/getAccount", [&](const httplib::Request&, httplib::Response& res) {
        reached = true;
        res.set_content(R"({"code":0})", "application/json");
    });
    tls.Start();
    auto call = Send("https://127.0.0.1:" + std::to_string(tls.port) + "/v1/getAccount");
    EXPECT_FALSE(call->reply.has_value());
    EXPECT_NE(call->error.find("certificate"), std::string::npos) << call->error;
    // The refusal has to come during the handshake, before any request is sent, so the handler
    // must not have run.
    EXPECT_FALSE(reached);
}

TEST_F(HttpMgrTest, ProtocolRequestPacksPostsAndHandsOverTheReply) {
    auto framing = std::make_shared<RecordingFraming>();
    HttpMgr::SetProtocolFraming(framing);
    std::vector<std::string> waiting;
    HttpMgr::SetWaitingWindow([&] { waiting.push_back("show"); },
                              [&] { waiting.push_back("hide"); });
    reply_body = "frames";
    protocol::PlayerInfo info;
    info.set_name("n");
    HttpMgr::SetSessionId("0123456789");
    HttpMgr::Request(base + "cmd", 1001, info, true);
    // Checked before any frame runs: the window is shown inside Request itself.
    EXPECT_EQ(waiting, std::vector<std::string>{"show"});
    RunUntil([&] { return !framing->replies.empty(); });
    EXPECT_EQ(framing->replies, std::vector<std::string>{"frames"});
    // By the time the reply has been handed over, the window must be hidden again, and shown just
    // once.
    EXPECT_EQ(waiting, (std::vector<std::string>{"show", "hide"}));
    const std::string payload(
        reinterpret_cast<const char*>(protocol::RecordCodec::PBSerialize(info).data()),
        protocol::RecordCodec::PBSerialize(info).size());
    EXPECT_EQ(seen_body, "1001|0123456789|" + payload);
    EXPECT_FALSE(seen_uid);
}

TEST_F(HttpMgrTest, FailedProtocolRequestStillHidesTheWaitingWindow) {
    auto framing = std::make_shared<RecordingFraming>();
    HttpMgr::SetProtocolFraming(framing);
    // Show adds one and hide takes one away, so 0 at the end means that the two calls balanced.
    int shown = 0;
    HttpMgr::SetWaitingWindow([&] { ++shown; }, [&] { --shown; });
    reply_status = 500;
    HttpMgr::Request(base + "cmd", 16001, protocol::PlayerInfo{}, true);
    EXPECT_EQ(shown, 1);
    RunUntil([&] { return shown == 0; });
    EXPECT_EQ(shown, 0);
    // A frame later nothing has been handed over.
    scene.RunFrame(0.02, time += 0.02);
    // An HTTP error keeps the body from the framing altogether, unlike a malformed reply with
    // status 200.
    EXPECT_TRUE(framing->replies.empty());
}

// A listener on 127.0.0.1 that accepts one connection, reads a little and resets it.
class ResettingPort {
  public:
    ResettingPort() {
        fd_ = test_support::BindLoopbackSocket(&port_);
        listen(fd_, 4);
        thread_ = std::thread([this] {
            const int client = accept(fd_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            char buffer[64];
            // Waits until part of the request has arrived, so the reset hits a request under way
            // and not the connecting.
            [[maybe_unused]] const ssize_t n = read(client, buffer, sizeof buffer);
            // Lingering switched on with a time of 0 makes close send a reset instead of the
            // orderly end of a connection.
            const linger reset{1, 0};
            setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            close(client);
        });
    }
    ~ResettingPort() {
        // On Linux, shutdown wakes a thread still waiting in accept, which then returns with an
        // error. Without it the join could wait forever when no client came.
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Whatever stands between the request and its answer, the caller hears that it got none, once,
// with a reason; an answer of the request's id is no failure.
TEST_F(HttpMgrTest, ARequestWithoutAnAnswerIsReportedWhateverTheFault) {
    auto framing = std::make_shared<RecordingFraming>();
    HttpMgr::SetProtocolFraming(framing);
    // Must stay below the 1500 ms that the stalling handler sleeps, so that the time-out comes
    // first.
    HttpMgr::m_totalTimeoutMs = 800;
    server.server.Post("/half", [](const httplib::Request&, httplib::Response& res) {
        // Announces 1000 bytes, sends 5 and gives up. Those 5 bytes, "1001|", would pass as an
        // answer, so the test shows that a reply cut short does not count.
        res.set_content_provider(1000, "application/octet-stream",
                                 [](size_t, size_t, httplib::DataSink& sink) {
                                     sink.write("1001|", 5);
                                     return false;
                                 });
    });
    server.server.Post("/stall", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("1001|late", "application/octet-stream");
    });
    ResettingPort resetting;
    const std::string local = "http://127.0.0.1:" + std::to_string(server.port);
    struct Case {
        const char* name;
        std::string url;
        int status;
        std::string body;
        const char* why;  // "" for an answer
    };
    // In ServerError the body alone would pass as an answer to 1001, so the status must decide. In
    // OtherAnswer the reply is well formed but carries id 1002, which does not answer message
    // 1001.
    const Case cases[] = {
        {"Answered", base + "cmd", 200, "1001|ok", ""},
        {"Reset", "http://127.0.0.1:" + std::to_string(resetting.port()) + "/cmd", 200, "",
         "reset"},
        {"HalfReply", local + "/half", 200, "", "transfer closed"},
        {"ServerError", base + "cmd", 500, "1001|", "500"},
        {"EmptyOk", base + "cmd", 200, "", "the reply is empty"},
        {"Garbage", base + "cmd", 200, "<html>oops</html>", "the reply is malformed"},
        {"OtherAnswer", base + "cmd", 200, "1002|x", "no answer to message 1001"},
        {"Stall", local + "/stall", 200, "", "timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply_status = c.status;
        reply_body = c.body;
        std::vector<std::string> heard;
        // The waiting window is not asked for here; the callback collects each reason, so a second
        // report for the same request would be counted.
        HttpMgr::Request(
            c.url, 1001, protocol::PlayerInfo{}, false,
            HttpMgr::FailedCallback(this, [&](const std::string& why) { heard.push_back(why); }));
        // Either sign ends the wait, since an answered request reaches the framing without any
        // failure. The frames that follow also leave time for a failure reported after the framing
        // has seen the reply.
        RunUntil([&] { return !heard.empty() || framing->replies.size() > 0; });
        // A few frames more: nothing is heard twice.
        for (int i = 0; i < 5; ++i) {
            scene.RunFrame(0.02, time += 0.02);
        }
        if (*c.why == '\0') {
            // The text after << is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(heard.empty()) << heard.front();
        } else {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_NE(heard[0].find(c.why), std::string::npos) << heard[0];
        }
        // Left in place, these replies would end the next case's wait before its request had an
        // outcome.
        framing->replies.clear();
    }
}

}  // namespace
