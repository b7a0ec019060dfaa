/*
 * Walks the resources folder and its subfolders, and parses each .json file as an object template
 * against the registry that RegisterComponents filled.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/first_scene.h"
#include "engine/app_paths.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_template.h"

namespace {

// Every template the game ships reads under the game's own registrations (all libraries).
TEST(ShippedTemplatesTest, EveryShippedTemplateIsValid) {
    engine::ComponentRegistry registry;
    app::RegisterComponents(registry);
    std::filesystem::path root = engine::app_paths::ResourcesPath();
    int read = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream in(entry.path());
        // With exceptions turned off by the last argument, malformed JSON comes back as a
        // discarded value, which the next check reports with the file's path.
        nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << entry.path();
        std::string error;
        EXPECT_TRUE(engine::ParseObjectTemplate(document, registry, &error))
            << entry.path() << ": " << error;
        ++read;
    }
    // Without this, a folder holding no .json file would pass.
    EXPECT_GT(read, 0);
}

}  // namespace
