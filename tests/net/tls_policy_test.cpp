// One TLS policy for the HTTP client and the pack download: the system's store plus a given
// authority by default, the given authority alone by a setting, verification always on.

#include "tests/net/net_fixture.h"

#include <chrono>
#include <string>

#include "net/download/pack_transfer.h"
#include "platform/http/http_client.h"
#include "platform/http/tls_policy.h"
#include "tests/support/loopback_server.h"
#include "tests/support/test_authority.h"

namespace {

namespace fs = std::filesystem;
using platform::TlsPolicy;

// Has only the outline of a certificate, which is enough because the test using it compares store
// text and makes no connection.
constexpr const char* kPem = "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";

TEST(TlsPolicyStore, TheGivenAuthorityJoinsTheSystemsStoreUnlessOnlyItIsTrusted) {
    const std::string& system = platform::SystemAuthorityBundle();
    // An empty bundle would make the prefix check below pass without proving anything, so the test
    // stops here if the system has no authorities installed.
    ASSERT_NE(system.find("BEGIN CERTIFICATE"), std::string::npos)
        << "the system's authorities (ca-certificates) are not installed";
    const TlsPolicy besides(kPem, false);
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test: the system's bundle comes first and the given authority is added at the end.
    EXPECT_EQ(besides.StorePem().rfind(system, 0), 0u);
    EXPECT_TRUE(besides.StorePem().ends_with(kPem));
    EXPECT_FALSE(besides.OnlyExtra());
    const TlsPolicy only(kPem, true);
    EXPECT_EQ(only.StorePem(), kPem);
    EXPECT_TRUE(only.OnlyExtra());
    EXPECT_EQ(TlsPolicy("", true).StorePem(), "");
    EXPECT_FALSE(TlsPolicy("", true).OnlyExtra());
    EXPECT_EQ(TlsPolicy().StorePem(), "");
}

// Both transports take the policy: the test authority's server is reached when it is trusted
// besides the system's store or alone, and refused under another authority or none.
class TlsPolicyTransportTest : public testing::Test {
  protected:
    TlsPolicyTransportTest() : tls(authority.server_certificate(), authority.server_key()) {
        tls.server.Post("/cmd", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("reply", "application/octet-stream");
        });
        tls.server.Get("/pack.zip", [](const httplib::Request&, httplib::Response& res) {
            // A body of known length and content lets Fetch tell a complete file from a damaged
            // one.
            res.set_content(std::string(5000, 'p'), "application/zip");
        });
        // Both routes are registered before the server starts taking requests.
        tls.Start();
        dir = test_support::UniqueTempDir("qx_tls_policy_");
        fs::create_directories(dir);
    }
    ~TlsPolicyTransportTest() override { fs::remove_all(dir); }

    std::string Url(const char* path) const {
        return "https://127.0.0.1:" + std::to_string(tls.port) + path;
    }
    // Posts through the HTTP client under `policy`; the error text, "" on success.
    std::string Post(const TlsPolicy& policy) {
        platform::HttpClient client;
        platform::HttpRequest request;
        request.url = Url("/cmd");
        request.tls = policy;
        auto call = client.Post(std::move(request));
        // Each check first drains the client's completed calls on this thread, then asks whether
        // this call is done.
        EXPECT_TRUE(net_test::WaitFor([&] {
            client.DrainCompleted();
            return call->IsDone();
        }));
        return call->result().ok ? "" : call->result().error;
    }
    // Fetches the pack under `policy`; the error text, "" on success.
    std::string Fetch(const TlsPolicy& policy) {
        net::DownloadOptions options;
        options.tls = policy;
        net::CancelToken token;
        // The counters hold pointers to these locals, so they must outlive the FetchPack call.
        std::atomic<int64_t> received{0}, size{0}, batch{0};
        net::TransferCounters counters{&received, &size, &batch, {}};
        // The cases share one target path; removing the file keeps bytes from an earlier
        // successful fetch from passing the comparison below.
        fs::remove(dir / "pack.tmp");
        const net::FetchResult r =
            net::FetchPack(Url("/pack.zip"), dir / "pack.tmp", options, token, counters);
        if (r.end != net::FetchResult::End::kComplete) {
            // An incomplete fetch without an error text still gets one here, because the caller
            // reads an empty string as success.
            return r.error.empty() ? "not complete" : r.error;
        }
        return net_test::ReadFile(dir / "pack.tmp") == std::string(5000, 'p') ? "" : "wrong bytes";
    }

    // Declared before tls because the constructor hands its certificate and key to the server, and
    // members are built in declaration order.
    test_support::TestAuthority authority;
    test_support::ServerRunning<httplib::SSLServer> tls;
    fs::path dir;
};

TEST_F(TlsPolicyTransportTest, BothTransportsCheckTheServerAgainstTheSameStore) {
    test_support::TestAuthority stranger("another test authority");
    struct Case {
        const char* name;
        TlsPolicy policy;
        bool reached;
    };
    // The first case shows that the system's store does not already accept the test server. The
    // two with another authority show that adding just any authority is not enough, whether it
    // stands beside the system's store or alone.
    const Case cases[] = {
        {"SystemStoreAlone", TlsPolicy(), false},
        {"AuthorityBesidesTheSystems", TlsPolicy(authority.AuthorityPem(), false), true},
        {"AuthorityAlone", TlsPolicy(authority.AuthorityPem(), true), true},
        {"AnotherAuthority", TlsPolicy(stranger.AuthorityPem(), false), false},
        {"AnotherAuthorityAlone", TlsPolicy(stranger.AuthorityPem(), true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string posted = Post(c.policy);
        const std::string fetched = Fetch(c.policy);
        if (c.reached) {
            EXPECT_EQ(posted, "");
            EXPECT_EQ(fetched, "");
        } else {
            // Looking for this word ties the failure to certificate checking; a dropped connection
            // or a timeout with some other message would not count as a refusal.
            EXPECT_NE(posted.find("certificate"), std::string::npos) << posted;
            EXPECT_NE(fetched.find("certificate"), std::string::npos) << fetched;
        }
    }
}

}  // namespace
