#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/first_scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_template.h"

namespace app_test {
namespace {

// Every template the game ships reads under the game's registrations (engine, core and level
// play). The files under Data/ are data (clip tables, timelines), not templates.
TEST(ShippedTemplatesTest, EveryShippedTemplateIsValid) {
    const char* source = std::getenv("QX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    engine::ComponentRegistry registry;
    app::RegisterComponents(registry);
    const std::filesystem::path root = std::filesystem::path(source) / "assets/Resources";
    int read = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(root);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && it.depth() == 0 && it->path().filename() == "Data") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().extension() != ".json") {
            continue;
        }
        std::ifstream in(it->path());
        nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << it->path();
        std::string error;
        EXPECT_TRUE(engine::ParseObjectTemplate(document, registry, &error))
            << it->path() << ": " << error;
        ++read;
    }
    EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace app_test
