#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "platform/http/curl_library.h"
#include "platform/http/http_client.h"

namespace {

// A libcurl that cannot be had: a file that is not there, or a library without libcurl's
// functions. Every call fails with the reason, the reason is logged once, nothing crashes.
struct MissingCurl {
    const char* name;
    const char* file;
    const char* reason;
};

class CurlLibraryMissing : public ::testing::TestWithParam<MissingCurl> {};

TEST_P(CurlLibraryMissing, FailsEveryCallSayingWhy) {
    const MissingCurl& c = GetParam();
    engine::log::Capture log;

    std::string why;
    EXPECT_EQ(platform::LoadCurl(&why, c.file), nullptr);
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;

    platform::HttpClient client(c.file);
    platform::HttpRequest request;
    request.url = "http://127.0.0.1:9/";
    std::shared_ptr<platform::HttpCall> first = client.Post(request);
    std::shared_ptr<platform::HttpCall> second = client.Post(request);
    EXPECT_FALSE(first->IsDone());  // completed by the drain, as any outcome
    EXPECT_EQ(client.InFlight(), 2u);
    EXPECT_EQ(client.DrainCompleted(), 2u);
    for (const auto& call : {first, second}) {
        ASSERT_TRUE(call->IsDone());
        EXPECT_FALSE(call->result().ok);
        EXPECT_NE(call->result().error.find(c.reason), std::string::npos) << call->result().error;
    }
    EXPECT_EQ(client.InFlight(), 0u);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, c.reason));
}

INSTANTIATE_TEST_SUITE_P(Cases, CurlLibraryMissing,
                         ::testing::Values(MissingCurl{"NoSuchFile", "libqx-absent-curl.so.4",
                                                       "cannot load libqx-absent-curl.so.4"},
                                           MissingCurl{
                                               "NotLibcurl", "libm.so.6",
                                               "libm.so.6 has no function curl_global_init"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurlLibrary, TheSystemLibraryLoadsOnceWithEveryFunction) {
    std::string why;
    const platform::CurlLibrary* curl = platform::LoadCurl(&why);
    ASSERT_NE(curl, nullptr) << why;
    EXPECT_EQ(platform::LoadCurl(nullptr), curl);
    // Usable as it comes: a handle can be made and its error texts read.
    CURL* easy = curl->easy_init();
    ASSERT_NE(easy, nullptr);
    curl->easy_cleanup(easy);
    EXPECT_STREQ(curl->easy_strerror(CURLE_OK), "No error");
}

}  // namespace
