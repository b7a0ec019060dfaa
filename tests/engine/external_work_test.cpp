#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "engine/external_work.h"

namespace {

// The driver paces its frames by Pending: a worker must count from its start to its end.
TEST(ExternalWorkTest, AThreadStartedUnderItIsPendingUntilItsWorkReturns) {
    ASSERT_FALSE(engine::ExternalWork::Pending());
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool ran = false;
    std::thread worker = engine::ExternalWork::StartThread([released, &ran] {
        released.wait();
        ran = true;
    });
    EXPECT_TRUE(engine::ExternalWork::Pending());
    release.set_value();
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(engine::ExternalWork::Pending());
}

}  // namespace
