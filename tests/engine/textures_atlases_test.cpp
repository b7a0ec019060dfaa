/*
 * Loads textures and sprite atlases from files written into a temporary root. The image helpers
 * build little more than a header, which is enough for the loader to report size and format. Atlas
 * files are JSON that names a texture and lists sprites; loading a folder puts the good ones into
 * a library, from which a Sprite finds its picture by name. Parameterised cases check that a bad
 * atlas is refused with its file and fault named, and a last test loads the real assets.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/atlas.h"
#include "engine/ui/atlas_file.h"
#include "engine/ui/sprite.h"
#include "tests/support/unique_temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::ui::Atlas;
using engine::ui::AtlasLibrary;

// The first bytes of a PNG image of w x h: signature and header chunk (what the loader reads).
std::string PngHead(uint32_t w, uint32_t h) {
    std::string b = "\x89PNG\r\n\x1a\n";
    // The length is passed because the text starts with zero bytes, which would otherwise end it
    // at once. 0x0d is 13, the size of the header data: 4 bytes of width, 4 of height and the 5
    // added at the end.
    b += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (uint32_t v : {w, h}) {
        // Writes the number with its highest byte first, as PNG stores it: 64 becomes 0, 0, 0, 64.
        for (int shift = 24; shift >= 0; shift -= 8) {
            b += static_cast<char>((v >> shift) & 0xff);
        }
    }
    return b + std::string("\x08\x06\0\0\0", 5);
}

// A JPEG start with one start-of-frame segment of w x h.
std::string JpegHead(int w, int h) {
    std::string b = "\xff\xd8\xff\xc0";
    b += std::string("\0\x11\x08", 3);
    // JPEG stores the height before the width, each as two bytes with the high one first. For 16 x
    // 8 this adds 0, 8, 0, 16; swapped, the image would load as 8 x 16.
    b += {static_cast<char>(h >> 8), static_cast<char>(h & 0xff), static_cast<char>(w >> 8),
          static_cast<char>(w & 0xff)};
    return b + std::string(12, '\0');
}

class TexturesAtlasesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = test_support::UniqueTempDir("qx_textures_");
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Unlike the paths given to the loader, `file` includes the extension. Binary mode keeps the
    // line-break bytes in the PNG signature from being translated.
    void Write(const std::string& file, const std::string& bytes) {
        fs::path path = root_ / file;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path root_;
    // Stays empty, since textures and atlases hold no components, but Resources needs a registry
    // to be made.
    engine::ComponentRegistry registry_;
};

TEST_F(TexturesAtlasesTest, TexturesLoadByPathAndSayWhetherTheyExist) {
    Write("Facade/Skins/7_0.png", PngHead(64, 32));
    Write("Facade/Skins/7_1.jpg", JpegHead(16, 8));
    // An image by its name but not by its contents, for the refusal further down.
    Write("Facade/Skins/7_2.png", "not an image at all");
    engine::Resources resources(root_, registry_);
    engine::log::Capture log;

    auto png = resources.LoadTexture("Facade/Skins/7_0");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->width, 64);
    EXPECT_EQ(png->height, 32);
    EXPECT_EQ(png->format, engine::TextureFormat::ARGB32);
    auto jpg = resources.LoadTexture("Facade/Skins/7_1");
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(jpg->width, 16);
    EXPECT_EQ(jpg->format, engine::TextureFormat::RGB24);
    EXPECT_EQ(resources.LoadTexture("Facade/Skins/7_0"), png);  // shared while held

    // The path has no extension, so one name finds a .png or a .jpg file.
    EXPECT_TRUE(resources.TextureExists("Facade/Skins/7_1"));
    EXPECT_FALSE(resources.TextureExists("Facade/Skins/7_9"));
    EXPECT_EQ(resources.LoadTexture("Facade/Skins/7_9"), nullptr);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);  // missing is an ordinary answer

    // Existence is judged without looking at the contents: the file is there, although loading it
    // is refused.
    EXPECT_TRUE(resources.TextureExists("Facade/Skins/7_2"));
    EXPECT_EQ(resources.LoadTexture("Facade/Skins/7_2"), nullptr);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "7_2.png is no PNG or JPEG image"));
    EXPECT_EQ(resources.LoadTexture("../outside"), nullptr);
    EXPECT_FALSE(resources.TextureExists("/etc/passwd"));

    resources.UnloadUnusedAssets();
    // Two entries are the held PNG and JPEG. The missing and the refused texture have left nothing
    // in the cache.
    EXPECT_EQ(resources.CachedCount(), 2u);
    png.reset();
    jpg.reset();
    resources.UnloadUnusedAssets();
    EXPECT_EQ(resources.CachedCount(), 0u);
}

TEST_F(TexturesAtlasesTest, AnAtlasFileFillsTheLibraryAndSpritesFindTheirAtlas) {
    // The texture has to exist before the atlas is loaded, because an atlas naming a missing
    // texture is refused.
    Write("Atlases/Hud.png", PngHead(128, 64));
    Write("Atlases/Hud.atlas", R"({"name": "Hud", "texture": "Atlases/Hud", "shader": "UI/Colored",
        "sprites": [{"name": "Person_0", "x": 0, "y": 0, "width": 40, "height": 60},
                    {"name": "Person_1", "x": 40, "width": 40, "height": 60}]})");
    Write("Atlases/Old.atlas", R"({"name": "Old", "kind": "component", "sprites": []})");
    // Its one sprite has no width or height, so this atlas is refused.
    Write("Atlases/Broken.atlas", R"({"name": "Broken", "sprites": [{"name": "a"}]})");
    Write("Atlases/Sub/Hidden.atlas", R"({"name": "Hidden", "sprites": []})");
    engine::Resources resources(root_, registry_);
    AtlasLibrary library;
    engine::log::Capture log;

    // The two are Hud and Old. Broken is refused and logged without stopping the others, and
    // Hidden is not found because subfolders are not searched.
    EXPECT_EQ(engine::ui::LoadAtlasFolder(resources, "Atlases", library), 2);

    std::shared_ptr<Atlas> hud = library.Find("Hud");
    ASSERT_NE(hud, nullptr);
    // Hud gives no "kind", and Asset is what it then gets.
    EXPECT_EQ(hud->kind, engine::ui::AtlasKind::Asset);
    ASSERT_NE(hud->Find("Person_1"), nullptr);
    EXPECT_EQ(hud->Find("Person_1")->x, 40);
    EXPECT_EQ(hud->Find("Person_1")->width, 40);
    ASSERT_NE(hud->texture, nullptr);
    EXPECT_EQ(hud->texture->width, 128);
    // The material refers to the texture by its path, while the atlas itself holds the loaded
    // texture.
    EXPECT_EQ(hud->sprite_material->main_texture, "Atlases/Hud");
    EXPECT_EQ(hud->sprite_material->shader, "UI/Colored");
    ASSERT_NE(library.Find("Old"), nullptr);
    EXPECT_EQ(library.Find("Old")->kind, engine::ui::AtlasKind::Component);
    EXPECT_EQ(library.Find("Broken"), nullptr);
    EXPECT_EQ(library.Find("Hidden"), nullptr);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "Atlases/Broken.atlas"));

    engine::Scene scene;
    auto* sprite = scene.CreateObject("PersonSprite")->AddComponent<engine::ui::Sprite>();
    sprite->SetAtlas(hud);
    sprite->SetSpriteName("Person_0");
    // The sprite has the atlas and a name, and looks its entry up from these two.
    ASSERT_NE(sprite->GetAtlasSprite(), nullptr);
    EXPECT_EQ(sprite->GetAtlasSprite()->height, 60);
}

struct BadAtlasCase {
    const char* name;
    const char* json;
    // Part of the expected message, short enough to leave the rest of the wording free.
    const char* fragment;
};

class BadAtlasTest : public TexturesAtlasesTest,
                     public ::testing::WithParamInterface<BadAtlasCase> {};

TEST_P(BadAtlasTest, IsRefusedNamingTheFault) {
    Write("Atlases/Bad.atlas", GetParam().json);
    engine::Resources resources(root_, registry_);
    std::string error;
    EXPECT_EQ(engine::ui::LoadAtlasFile(resources, "Atlases/Bad", &error), nullptr);
    // The message names the file with its extension, although the caller gave the path without
    // one.
    EXPECT_NE(error.find("Atlases/Bad.atlas"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().fragment), std::string::npos) << error;
}

// Places and sizes must be whole numbers and a size must not be negative, so 0.5 and -1 are
// refused. The two sprites in TwiceNamed differ in size, which shows that the shared name alone is
// the fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadAtlasTest,
    ::testing::Values(
        BadAtlasCase{"NotJson", "{\"name\": ", "is not JSON"},
        BadAtlasCase{"NoName", R"({"sprites": []})", "needs a \"name\""},
        BadAtlasCase{"NoSprites", R"({"name": "A"})", "\"sprites\" list"},
        BadAtlasCase{"UnknownKey", R"({"name": "A", "sprites": [], "colour": 1})",
                     "unknown key \"colour\""},
        BadAtlasCase{"UnknownKind", R"({"name": "A", "kind": "sheet", "sprites": []})", "\"kind\""},
        BadAtlasCase{"NegativeSize",
                     R"({"name": "A", "sprites": [{"name": "s", "width": -1, "height": 2}]})",
                     "bad value of \"width\""},
        BadAtlasCase{
            "FractionalPlace",
            R"({"name": "A", "sprites": [{"name": "s", "x": 0.5, "width": 1, "height": 2}]})",
            "bad value of \"x\""},
        BadAtlasCase{"TwiceNamed",
                     R"({"name": "A", "sprites": [{"name": "s", "width": 1, "height": 1},
                                                  {"name": "s", "width": 2, "height": 2}]})",
                     "listed twice"},
        BadAtlasCase{"MissingTexture", R"({"name": "A", "texture": "Atlases/None", "sprites": []})",
                     "no texture \"Atlases/None\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TexturesAtlasesTest, AMissingAtlasFileIsAnError) {
    engine::Resources resources(root_, registry_);
    std::string error;
    EXPECT_EQ(engine::ui::LoadAtlasFile(resources, "Atlases/Nothing", &error), nullptr);
    // The whole message is compared, so a change to its wording has to be made here too.
    EXPECT_EQ(error, "atlas file \"Atlases/Nothing.atlas\" is missing or cannot be read");
}

// Every atlas the game ships loads, with its texture.
TEST(ShippedAtlases, AllLoad) {
    // The variable must point at the source tree. Stopping when it is unset also keeps a null
    // pointer from being made into a path.
    const char* source = std::getenv("QX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    engine::ComponentRegistry registry;
    engine::Resources resources(fs::path(source) / "assets/Resources", registry);
    AtlasLibrary library;
    engine::log::Capture log;
    // The expected number comes from the folder itself, so an added atlas is covered without a
    // change here.
    const size_t files = resources.List("Atlases", ".atlas").size();
    // Without this an empty or misplaced folder would pass, as 0 files and 0 loaded atlases are
    // equal.
    EXPECT_GT(files, 0u);
    EXPECT_EQ(engine::ui::LoadAtlasFolder(resources, "Atlases", library), static_cast<int>(files));
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
}

}  // namespace
