/*
 * Loads real shared libraries to check both outcomes of opening one and of binding a function in
 * it by name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/shared_library.h"

namespace engine_test {
namespace {

using engine::SharedLibrary;

TEST(SharedLibraryTest, AMissingLibraryIsNothingAndTheReasonNamesIt) {
    std::string why;
    const std::optional<SharedLibrary> missing = SharedLibrary::Open("libqx-absent.so.9", &why);
    EXPECT_FALSE(missing.has_value());
    EXPECT_NE(why.find("cannot load libqx-absent.so.9: "), std::string::npos) << why;
    // The loader's own reason follows.
    EXPECT_GT(why.size(), std::string("cannot load libqx-absent.so.9: ").size()) << why;
    // The reason pointer may be null, for a caller that needs no message.
    EXPECT_FALSE(SharedLibrary::Open("libqx-absent.so.9", nullptr).has_value());
}

TEST(SharedLibraryTest, FunctionsAreBoundByNameAndAMissingOneIsNull) {
    std::string why;
    const std::optional<SharedLibrary> libc = SharedLibrary::Open("libc.so.6", &why);
    ASSERT_TRUE(libc.has_value()) << why;
    EXPECT_EQ(libc->file(), "libc.so.6");

    // The pointer's type fixes the signature, as Bind is given no more than the pointer and a
    // name.
    size_t (*length)(const char*) = nullptr;
    ASSERT_TRUE(libc->Bind(length, "strlen"));
    EXPECT_EQ(length("seven!!"), 7u);

    // Starts out callable, so the null check below proves that a failed Bind clears the pointer.
    int (*absent)() = [] { return 1; };
    EXPECT_FALSE(libc->Bind(absent, "qx_no_such_function"));
    EXPECT_EQ(absent, nullptr);
    EXPECT_EQ(libc->Symbol("qx_no_such_function"), nullptr);
}

}  // namespace
}  // namespace engine_test
