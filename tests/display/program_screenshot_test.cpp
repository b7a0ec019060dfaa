#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/gl_renderer.h"
#include "display/image.h"
#include "tests/app/fight_scripts.h"
#include "tests/display/pixels.h"
#include "tests/display/program_window.h"
#include "tests/display/x_window.h"
#include "tests/support/make_zip.h"
#include "tests/support/unique_temp_dir.h"

namespace {

using namespace std::chrono_literals;
using program_window_test::ProgramWindowTest;

// Every saved record of the save store in `file`, "key=value" in key order, after checking
// the store is whole; a failed test when it cannot be read or is damaged.
std::vector<std::string> SavedRecords(const std::filesystem::path& file) {
    std::vector<std::string> records;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return records;
    }
    auto each_row = [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
        return 0;
    };
    std::vector<std::string> check;
    char* error = nullptr;
    if (sqlite3_exec(db, "PRAGMA integrity_check", each_row, &check, &error) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT key || '=' || value FROM save_data ORDER BY key", each_row,
                     &records, &error) != SQLITE_OK) {
        ADD_FAILURE() << "cannot read " << file << ": " << (error != nullptr ? error : "");
        sqlite3_free(error);
    }
    EXPECT_EQ(check, std::vector<std::string>{"ok"});
    sqlite3_close(db);
    return records;
}

// At start-up the loading window covers the view (no sky shows) and its bar, at the bottom,
// fills over 4 s from the left: after 3 s its left end shows the fill and its right end the
// bar's track, two colours. The main screen's checks take this test's place when the level is
// drawn in it (its start button's colour, the level's track and player in the lower half).
TEST_F(ProgramWindowTest, FramesRunInTheWindowAndTheLastIsWrittenAsPng) {
    ASSERT_EQ(Run("--window --frames 150 --screenshot " + In("start.png")), 0) << errors;
    EXPECT_NE(errors.find("stopped after 150 frames"), std::string::npos) << errors;
    display::Image shot = Shot("start.png");
    EXPECT_EQ(shot.width, 405);
    EXPECT_EQ(shot.height, 720);
    EXPECT_EQ(pixels::Share(shot, {0, 0, shot.width, shot.height},
                            pixels::Rgb(display::GlRenderer::kSkyColour), 1),
              0.0);
    // The bar: 520 x 24 at 480 below the centre of a 720 x 1280 screen, drawn at 405 / 720.
    const glm::u8vec4 fill = shot.At(70, 630);
    const glm::u8vec4 track = shot.At(330, 630);
    const glm::ivec3 fill_rgb{fill.r, fill.g, fill.b};
    const glm::ivec3 track_rgb{track.r, track.g, track.b};
    EXPECT_FALSE(pixels::Near(fill, track_rgb, 8));
    EXPECT_EQ(pixels::Share(shot, {60, 626, 200, 634}, fill_rgb, 1), 1.0);
    EXPECT_EQ(pixels::Share(shot, {260, 626, 344, 634}, track_rgb, 1), 1.0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "save.db"));
}

// The window's libraries are loaded for a window only: the dynamic loader's own account of
// what it loaded (LD_DEBUG, on the error output) names none of them in a headless run, and the
// window module with SDL2 and OpenGL in a windowed one.
TEST_F(ProgramWindowTest, OnlyAWindowedRunLoadsTheWindowLibraries) {
    auto loaded = [this](const std::string& args) {
        ::setenv("LD_DEBUG", "libs", 1);
        const int status = Run(args);
        ::unsetenv("LD_DEBUG");
        EXPECT_EQ(status, 0) << errors;
        return errors;
    };
    const std::vector<std::string> window_stack{"qxgame_window", "libSDL2", "libOpenGL",
                                                "libGLX",        "libX11",  "libfreetype"};
    const std::string headless = loaded("--frames 1");
    ASSERT_NE(headless.find("calling init"), std::string::npos) << "no loader account";
    for (const std::string& library : window_stack) {
        EXPECT_EQ(headless.find(library), std::string::npos) << library;
    }
    const std::string windowed = loaded("--window --frames 1");
    for (const char* library : {"qxgame_window", "libSDL2", "libOpenGL"}) {
        EXPECT_NE(windowed.find(library), std::string::npos) << library;
    }
}

TEST_F(ProgramWindowTest, AWindowOfAnotherShapeShowsTheGameBetweenBars) {
    ASSERT_EQ(Run("--window --size 600x400 --frames 2 --screenshot " + In("wide.png")), 0)
        << errors;
    display::Image shot = Shot("wide.png");
    ASSERT_EQ(shot.width, 600);
    ASSERT_EQ(shot.height, 400);
    // 720 x 1280 fitted into 400 high is 225 wide, centred: 187 pixels of bar each side.
    const glm::ivec3 bar = pixels::Rgb(display::GlRenderer::kBarColour);
    EXPECT_EQ(pixels::Share(shot, {0, 0, 186, 400}, bar, 1), 1.0);
    EXPECT_EQ(pixels::Share(shot, {414, 0, 600, 400}, bar, 1), 1.0);
    // Between them the game: the loading window's picture, without bar colour.
    EXPECT_EQ(pixels::Share(shot, {189, 0, 411, 300}, bar, 1), 0.0);
}

// In real time the window plays until it is closed; closing it once the game is drawing ends
// the program as an interrupt would: status 0, and the save store whole with every record as
// it was.
TEST_F(ProgramWindowTest, ClosingTheWindowEndsRealTimePlayAndKeepsTheSave) {
    // What the centre of the window shows at start-up (the loading window's picture) is the
    // sign that the game is drawing.
    ASSERT_EQ(Run("--window --size 360x640 --frames 2 --screenshot " + In("first.png")), 0)
        << errors;
    const display::Image first = Shot("first.png");
    ASSERT_FALSE(first.empty());
    const glm::u8vec4 centre = first.At(first.width / 2, first.height / 2);
    const std::filesystem::path save = dir_ / "data" / "save.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE save_data SET value = json_set(value, '$.Gem', 250) "
                           "WHERE key = 'BaseData'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::vector<std::string> before = SavedRecords(save);
    ASSERT_NE(std::find_if(before.begin(), before.end(),
                           [](const std::string& r) { return r.find("\"Gem\":250") != r.npos; }),
              before.end());

    pid_t game = Start("--window --size 360x640");
    ASSERT_GT(game, 0);
    std::string why;
    bool asked = x_window::CloseWhenShowing("qxgame", {centre.r, centre.g, centre.b}, 60s, &why);
    std::optional<int> status = WaitForExit(game, 60s);
    ASSERT_TRUE(asked) << why;
    ASSERT_EQ(status, 0) << "the game did not end by itself after its window closed: " << errors;
    // It was drawn, so at least one frame ran before the close.
    EXPECT_NE(errors.find("stopped after"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("stopped after 0 frames"), std::string::npos) << errors;
    EXPECT_EQ(SavedRecords(save), before);
}

// The window only reads the game: the example script gives the same trace, line for line, with
// and without it.
TEST_F(ProgramWindowTest, TheSameScriptGivesTheSameTraceWithOrWithoutTheWindow) {
    const std::string script = std::string("'") + QX_SOURCE_DIR + "/tests/app/scripts/example.txt'";
    ASSERT_EQ(Run("--script " + script + " --trace " + In("headless.jsonl")), 0) << errors;
    std::filesystem::remove_all(dir_ / "data");
    ASSERT_EQ(Run("--window --script " + script + " --trace " + In("window.jsonl")), 0) << errors;
    std::string headless = Read("headless.jsonl");
    EXPECT_NE(headless.find("\"frame\":"), std::string::npos);
    EXPECT_EQ(Read("window.jsonl"), headless);
}

// Behind the main screen the level waits in the idle view: the band between the row of levels
// and the start hint shows the road, its walls and the player: more than one colour of some size,
// none of them covering the band and hardly any sky.
TEST_F(ProgramWindowTest, TheIdleLevelShowsBehindTheMainScreen) {
    std::string script = Script(
        "main.txt", "until-window 250 10\nscreenshot " + (dir_ / "main.png").string() + "\n");
    ASSERT_EQ(Run("--window --script " + script), 0) << errors;
    display::Image shot = Shot("main.png");
    ASSERT_GT(shot.height, 0);
    const pixels::Rect band{0, shot.height * 3 / 10, shot.width, shot.height * 6 / 10};
    std::map<std::tuple<int, int, int>, int> colours;
    for (int y = band.y0; y < band.y1; ++y) {
        for (int x = band.x0; x < band.x1; ++x) {
            const glm::u8vec4 p = shot.At(x, y);
            ++colours[{p.r / 16, p.g / 16, p.b / 16}];
        }
    }
    const int area = pixels::Area(shot, band);
    int sizeable = 0;
    int largest = 0;
    for (const auto& [colour, count] : colours) {
        sizeable += count * 50 >= area ? 1 : 0;  // at least 2 % of the band
        largest = std::max(largest, count);
    }
    EXPECT_GE(sizeable, 2);
    EXPECT_LT(largest, area * 9 / 10);
    EXPECT_LT(pixels::Share(shot, band, pixels::Rgb(display::GlRenderer::kSkyColour)), 0.05);
}

// `screenshot FILE` writes the frame as it is at that point of the script; --screenshot the
// last one. With nothing run in between they are the same picture.
TEST_F(ProgramWindowTest, ScriptScreenshotsAreTakenWhereTheScriptSays) {
    std::string script =
        Script("shots.txt", "screenshot " + (dir_ / "first.png").string() +
                                "\nwait 0.5\nscreenshot " + (dir_ / "middle.png").string() + "\n");
    ASSERT_EQ(Run("--window --script " + script + " --screenshot " + In("last.png")), 0) << errors;
    display::Image first = Shot("first.png");
    display::Image middle = Shot("middle.png");
    display::Image last = Shot("last.png");
    EXPECT_EQ(first.width, 405);
    EXPECT_EQ(middle.rgba, last.rgba);

    // Without the window the command fails its line.
    EXPECT_EQ(Run("--script " + script), 3);
    EXPECT_NE(errors.find("line 1: screenshot"), std::string::npos) << errors;
}

TEST_F(ProgramWindowTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    EXPECT_EQ(Run("--window --frames 1 --screenshot " + In("no/such/folder/shot.png")), 1);
    EXPECT_NE(errors.find("shot.png"), std::string::npos) << errors;
    std::string script = Script(
        "bad.txt", "wait 0.1\nscreenshot " + (dir_ / "no" / "folder" / "a.png").string() + "\n");
    EXPECT_EQ(Run("--window --script " + script), 3);
    EXPECT_NE(errors.find("line 2: screenshot"), std::string::npos) << errors;
    EXPECT_EQ(Run("--frames 1 --screenshot " + In("shot.png")), 2);  // no window, no drawing
    EXPECT_NE(errors.find("needs --window"), std::string::npos) << errors;
}

}  // namespace

namespace {

using program_window_test::ProgramWindowTest;

// The share of `r`'s pixels for which `is` holds.
template <typename Pred>
double ShareWhere(const display::Image& shot, pixels::Rect r, Pred is) {
    r = pixels::Clamp(shot, r);
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            n += is(glm::ivec3(shot.At(x, y))) ? 1 : 0;
        }
    }
    const int area = pixels::Area(shot, r);
    return area > 0 ? static_cast<double>(n) / area : 0.0;
}

// Where the player stands in a 405 x 720 picture of the run.
constexpr pixels::Rect kPlayerArea{150, 280, 255, 400};

// Whether a pixel shows the road colour `colour` (0 green, 1 yellow, 2 red), lit or shaded.
std::function<bool(glm::ivec3)> InColour(int colour) {
    switch (colour) {
        case 0:
            return [](glm::ivec3 p) { return p.g > p.r + 40 && p.g > p.b + 40; };
        case 1:
            return [](glm::ivec3 p) {
                return p.r > 100 && p.g > 90 && p.b < p.g / 2 && std::abs(p.r - p.g) < 50;
            };
        default:
            return [](glm::ivec3 p) { return p.r > p.g + 50 && p.g > p.b && p.b < 90; };
    }
}

// A player's first look, as a person sees it: the main screen with its level label and start
// hint over the idle level, then the run down the road after the first touch.
TEST_F(ProgramWindowTest, TheMainScreenAndTheFirstRunAreDrawn) {
    std::string script =
        Script("play.txt", "until-window 250 10\nscreenshot " + (dir_ / "main.png").string() +
                               "\ndrag 200 600 201 600 0.1\n"
                               "wait 3\nscreenshot " +
                               (dir_ / "run.png").string() + "\n");
    ASSERT_EQ(Run("--window --script " + script), 0) << errors;
    const display::Image main = Shot("main.png");
    const display::Image run = Shot("run.png");
    ASSERT_EQ(main.width, 405);
    ASSERT_EQ(run.width, 405);
    EXPECT_FALSE(pixels::Blank(main));
    EXPECT_FALSE(pixels::Blank(run));

    // 720 x 1280 screen units drawn at 405 x 720: the label 400 x 60 at 520 above the centre,
    // the start hint 90 x 110 at 250 below it.
    const pixels::Rect label{90, 52, 315, 84};
    const double ink = ShareWhere(main, label, [](glm::ivec3 p) {
        return p.b < 110 && p.r < 80 && p.b > p.r;  // the label's dark navy
    });
    EXPECT_GT(ink, 0.03) << "no text where the level label is";
    EXPECT_LT(ink, 0.6) << "a block, not text, where the level label is";
    const pixels::Rect hint{182, 476, 222, 526};
    // The hand: skin-coloured inside a dark outline, not a flat block.
    const double skin = ShareWhere(
        main, hint, [](glm::ivec3 p) { return p.r > p.g && p.g > p.b && p.r - p.b > 40; });
    EXPECT_GT(skin, 0.25) << "the start hint's skin colour is missing";
    EXPECT_LT(skin, 0.9) << "the start hint is a flat block";
    EXPECT_GT(ShareWhere(main, hint, [](glm::ivec3 p) { return p.r + p.g + p.b < 200; }), 0.03)
        << "the start hint has no outline";
    // The level strip: the current level's cell (the first, drawn larger) is blue in a yellow
    // ring, the next one (to come) slate.
    const glm::ivec3 current_fill{47, 111, 214};
    EXPECT_GT(pixels::Share(main, {50, 106, 86, 142}, current_fill, 30), 0.3)
        << "the current level's cell is not its own";
    EXPECT_LT(pixels::Share(main, {120, 109, 150, 139}, current_fill, 30), 0.02)
        << "the next level's cell looks current";
    // Each normal cell's number stands on its cell: white digits inside cells 1, 2 and 4.
    for (const pixels::Rect cell :
         {pixels::Rect{50, 106, 86, 142}, pixels::Rect{120, 109, 150, 139},
          pixels::Rect{255, 109, 285, 139}}) {
        EXPECT_GT(pixels::Count(main, cell, {240, 240, 240}, 25), 15)
            << "no number on the cell at x " << cell.x0;
    }

    // After the start: the road (blue-grey) fills the lower half, its orange walls run along
    // the sides, and the player (white, shaded) stands in the middle of the picture.
    const pixels::Rect lower{0, 360, 405, 720};
    EXPECT_GT(ShareWhere(run, lower,
                         [](glm::ivec3 p) {
                             return p.b >= p.r && std::abs(p.r - p.g) < 24 && p.r > 40 && p.r < 150;
                         }),
              0.3)
        << "no road in the lower half";
    EXPECT_GT(ShareWhere(run, {0, 0, 405, 720},
                         [](glm::ivec3 p) { return p.r > p.g && p.g > p.b && p.r - p.b > 80; }),
              0.05)
        << "no walls along the road";
    EXPECT_GT(ShareWhere(run, kPlayerArea, InColour(0)), 0.2)
        << "no player in the middle in the first colour (green)";
}

// The player and the persons are drawn in their colour: the player starts green, and once it
// has passed a gate it shows the gate's colour (the one the bus names), not its old one.
TEST_F(ProgramWindowTest, ThePlayerShowsTheColourOfTheGateItPassed) {
    std::string script =
        Script("gate.txt", "until-window 250 10\ndrag 200 600 201 600 0.1\nwait 1\nscreenshot " +
                               (dir_ / "before.png").string() +
                               "\nuntil CHANGE_COLOR 30\nwait 1\nscreenshot " +
                               (dir_ / "after.png").string() + "\n");
    ASSERT_EQ(Run("--window --trace " + In("trace.jsonl") + " --script " + script), 0) << errors;
    const std::string trace = Read("trace.jsonl");
    std::smatch gate;
    ASSERT_TRUE(std::regex_search(
        trace, gate,
        std::regex(
            R"re("frame":([1-9][0-9]+),[^\n]*"CHANGE_COLOR","id":[0-9]+,"args":\[([0-2])\])re")))
        << "no gate passed";
    const int colour = std::stoi(gate[2]);
    ASSERT_NE(colour, 0) << "the first gate of level 1 is not green";
    const display::Image before = Shot("before.png");
    const display::Image after = Shot("after.png");
    EXPECT_GT(ShareWhere(before, kPlayerArea, InColour(0)), 0.2);
    EXPECT_GT(ShareWhere(after, kPlayerArea, InColour(colour)), 0.2) << "colour " << colour;
    EXPECT_LT(ShareWhere(after, kPlayerArea, InColour(0)), 0.05) << "still green";
}

// A widget of a shipped window as a player sees it: its rectangle in a 405 x 720 picture,
// from the window template's positions (below `path`, plus `offset` for a cell the code
// places) and its sprite's size; a failed test and an empty rectangle when it is not there.
pixels::Rect WidgetRect(const std::string& window, const std::string& path,
                        glm::vec2 offset = {0, 0}, glm::vec2 size = {0, 0}) {
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/assets/Resources/Windows/" + window + ".json");
    nlohmann::json node = nlohmann::json::parse(in, nullptr, false);
    glm::vec2 at = offset;
    std::stringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
        nlohmann::json next;
        if (node.contains("children")) {
            for (const nlohmann::json& child : node["children"]) {
                if (child.value("name", "") == name) {
                    next = child;
                }
            }
        }
        if (next.is_null()) {
            ADD_FAILURE() << window << " has no " << path;
            return {0, 0, 0, 0};
        }
        node = std::move(next);
        if (node.contains("position")) {
            at += glm::vec2(node["position"][0].get<float>(), node["position"][1].get<float>());
        }
    }
    if (size == glm::vec2(0, 0)) {
        for (const nlohmann::json& c : node["components"]) {
            if (c.value("type", "") == "Sprite" && c.contains("fields")) {
                size = {c["fields"].value("width", 0.0f), c["fields"].value("height", 0.0f)};
            }
        }
    }
    constexpr float k = 405.0f / 720.0f;
    auto px = [&](float x) { return static_cast<int>(std::lround((x + 360) * k)); };
    auto py = [&](float y) { return static_cast<int>(std::lround((640 - y) * k)); };
    return {px(at.x - size.x / 2), py(at.y + size.y / 2), px(at.x + size.x / 2),
            py(at.y - size.y / 2)};
}

// The share of the rectangle's pixels within `tolerance` of its most common colour: near 1 for
// a flat fill, lower for a drawn icon (outline, shapes, what shows between them).
double FlattestShare(const display::Image& shot, pixels::Rect r, int tolerance = 10) {
    r = pixels::Clamp(shot, r);
    std::map<std::tuple<int, int, int>, int> counts;
    int area = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            glm::u8vec4 p = shot.At(x, y);
            ++counts[{p.r / 16, p.g / 16, p.b / 16}];
            ++area;
        }
    }
    if (area == 0) {
        return 1.0;
    }
    auto top = std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; });
    glm::u8vec4 c{0};
    for (int y = r.y0; y < r.y1 && c.a == 0; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            glm::u8vec4 p = shot.At(x, y);
            if (std::tuple<int, int, int>{p.r / 16, p.g / 16, p.b / 16} == top->first) {
                c = p;
                c.a = 1;
                break;
            }
        }
    }
    return pixels::Share(shot, r, {c.r, c.g, c.b}, tolerance);
}

// What a player sees on each screen: every icon drawn (not one flat fill) and no button that
// carries text a white box, on the main screen, in settings, the shop, the run's HUD and the
// settlement.
TEST_F(ProgramWindowTest, IconsAreDrawnAndTextButtonsAreNotWhiteBoxes) {
    auto shot = [&](const char* name) { return "screenshot " + (dir_ / name).string() + "\n"; };
    std::string script = Script(
        "screens.txt",
        "until-window 250 10\n" + shot("main.png") +
            "tap 250 SettingBtn\nuntil-window 10007 2\nwait 1\n" + shot("settings.png") +
            "tap 10007 CloseBtn\nuntil-closed 10007 3\ntap 250 ShopBtn\nuntil-window 10006 "
            "2\nwait 1.5\n" +
            shot("shop.png") +
            "tap 10006 CloseBtn\nuntil-closed 10006 3\ntap 250 TouchBtn\nwait 2\n" +
            shot("hud.png") +
            "until BATTLE_START 60\nuntil-window 254 2\ntap-until BOSS_LAST_STRAW 254 ClickGo "
            "0.1 60\nuntil-window 252 30\nwait 1.5\n" +
            shot("settlement.png"));
    ASSERT_EQ(Run("--window --script " + script), 0) << errors;
    struct Look {
        const char* shot;
        const char* window;
        const char* path;
        bool text_button;  // else an icon
        glm::vec2 offset{0, 0};
        glm::vec2 size{0, 0};
    };
    const Look looks[] = {
        {"main.png", "MainWindow", "SettingBtn", false},
        {"main.png", "MainWindow", "ShopBtn", false},
        {"main.png", "MainWindow", "RateUpBtn", true},
        {"main.png", "MainWindow", "PowerUpBtn", true},
        {"settings.png", "SettingWindow", "BodyGo/MusicBtn/MusicIcon", false},
        {"settings.png", "SettingWindow", "BodyGo/ShakeBtn/ShakeIcon", false},
        {"settings.png", "SettingWindow", "BodyGo/CloseBtn", false},
        // The first cell of the skins' grid and its icon (placed by the grid, 30 above the
        // cell's centre).
        {"shop.png", "ShopWindow", "BodyGo/SkinBody/SkinGrid", false, {0, 30}, {128, 128}},
        {"shop.png", "ShopWindow", "BodyGo/AdBtn", true},
        {"shop.png", "ShopWindow", "BodyGo/CloseBtn", true},
        {"hud.png", "MainGameWindow", "Counters/PersonSprite", false},
        {"hud.png", "MainGameWindow", "Counters/GemSprite", false},
        {"hud.png", "MainGameWindow", "Counters/KeySprite", false},
        {"settlement.png", "CompleteWindow", "GemLabelRow/Icon", false},
        {"settlement.png", "CompleteWindow", "PersonLabelRow/Icon", false},
        {"settlement.png", "CompleteWindow", "KeyLabelRow/Icon", false},
        {"settlement.png", "CompleteWindow", "Buttons/ClaimBtn", true},
        {"settlement.png", "CompleteWindow", "Buttons/ClaimDoubleBtn", true},
    };
    std::map<std::string, display::Image> shots;
    for (const Look& look : looks) {
        if (shots.count(look.shot) == 0) {
            shots[look.shot] = Shot(look.shot);
        }
        const display::Image& image = shots[look.shot];
        const pixels::Rect r = WidgetRect(look.window, look.path, look.offset, look.size);
        SCOPED_TRACE(std::string(look.shot) + " " + look.path);
        ASSERT_GT(pixels::Area(image, r), 50);
        EXPECT_LT(FlattestShare(image, r), 0.85) << "a flat fill";
        if (look.text_button) {
            EXPECT_LT(ShareWhere(image, r,
                                 [](glm::ivec3 p) {
                                     return std::min({p.r, p.g, p.b}) > 235;
                                 }),
                      0.3)
                << "a white box";
        }
    }
}

// The chest draw as a player meets it after the keys of levels 1 to 3: the keys and the closed
// chests are drawn icons, and an opened chest shows its prize drawn, not a flat fill. Levels 1
// and 2 are played without the window (the same script gives the same save either way), level 3
// in it.
TEST_F(ProgramWindowTest, TheChestDrawsKeysChestsAndPrizesAreDrawn) {
    const std::string level = "until-window 250 10\ntap 250 TouchBtn\nuntil BATTLE_START 90\n";
    const std::string claim = "tap 252 ClaimBtn\nuntil ADD_Level 20\n";
    const std::string firstTwo =
        Script("first_two.txt", level + app_test::kNormalFightScript + claim + level +
                                    app_test::kNormalFightScript + claim);
    ASSERT_EQ(Run("--script " + firstTwo), 0) << errors;
    std::string script =
        Script("chests.txt", level + app_test::kBigBossFightScript +
                                 "tap 252 ClaimBtn\nuntil-window 257 8\nuntil-closed 10008 5\n"
                                 "tap 257 Chest0\nuntil-closed 11110 2\nwait 0.3\nscreenshot " +
                                 (dir_ / "chests.png").string() + "\n");
    ASSERT_EQ(Run("--window --script " + script), 0) << errors;
    const display::Image shot = Shot("chests.png");
    for (const char* path : {"Keys/Key0", "Keys/Key1", "Keys/Key2"}) {
        EXPECT_LT(FlattestShare(shot, WidgetRect("LotteryDrawWindow", path)), 0.85) << path;
    }
    for (const char* chest : {"Chests/Chest4", "Chests/Chest8"}) {
        const std::string path = std::string(chest) + "/LockGo";
        EXPECT_LT(FlattestShare(shot, WidgetRect("LotteryDrawWindow", path)), 0.85) << path;
    }
    EXPECT_LT(FlattestShare(shot, WidgetRect("LotteryDrawWindow", "Chests/Chest0/IconSprite")),
              0.85)
        << "the first chest's prize";
}

// After a steady first fight the boss flies along the finish road and lands on a segment: the
// road's segments fill the lower half under the camera, each showing its multiplier written
// on it in dark ink (the labels once stood across bare cubes).
TEST_F(ProgramWindowTest, TheFinishRoadShowsEachMultiplierOnItsSegment) {
    const std::string script = Script("fly.txt", R"(until-window 250 10
tap 250 TouchBtn
until BATTLE_START 60
until-window 254 2
tap-until BOSS_LAST_STRAW 254 ClickGo 0.1 60
until FLY_START 10
wait 0.5
screenshot )" + (dir_ / "flying.png").string() + R"(
until GAME_FINISH 10
screenshot )" + (dir_ / "landed.png").string() + R"(
quit
)");
    ASSERT_EQ(Run("--window --script " + script), 0) << errors;
    const auto ink = [](glm::ivec3 p) { return std::max({p.r, p.g, p.b}) < 60; };
    const glm::ivec3 sky = pixels::Rgb(display::GlRenderer::kSkyColour);
    for (const char* name : {"flying.png", "landed.png"}) {
        SCOPED_TRACE(name);
        const display::Image shot = Shot(name);
        ASSERT_FALSE(shot.empty());
        const pixels::Rect lower{0, 360, 405, 720};
        EXPECT_LT(pixels::Share(shot, lower, sky, 12), 0.4) << "no road under the camera";
        const double written = ShareWhere(shot, lower, ink);
        EXPECT_GT(written, 0.01) << "no multiplier written on the road";
        EXPECT_LT(written, 0.5) << "a dark block, not writing";
    }
}

// The login road's panels as a new player sees them: the login panel's buttons, the register
// one among them, drawn as blue blocks with their white labels; the register button opens the
// registration panel in the login panel's place.
TEST_F(ProgramWindowTest, TheLoginAndRegistrationPanelsShowTheirButtons) {
    test_support::MakeZip(dir_ / "inner.zip", {{"Xml/RC2/items.pb", "items"}});
    test_support::MakeZip(dir_ / "package.zip", {{"assets/ARes/InnerRes.zip", Read("inner.zip")}});
    std::filesystem::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data/settings.json")
        << R"({"AppPackageArchive": ")" << (dir_ / "package.zip").string() << R"("})";
    std::string script = Script("login.txt",
                                "until-window E_WINDOW_ID_LOGIN 10\n"
                                "until-shown E_WINDOW_ID_LOGIN LoginPanel 30\n"
                                "screenshot " +
                                    (dir_ / "login.png").string() +
                                    "\n"
                                    "tap E_WINDOW_ID_LOGIN LoginPanel/RegBtn\n"
                                    "screenshot " +
                                    (dir_ / "reg.png").string() + "\n");
    ASSERT_EQ(Run("--login --window --script " + script), 0) << errors;
    const display::Image login = Shot("login.png");
    const display::Image reg = Shot("reg.png");
    ASSERT_EQ(login.width, 405);
    const auto blue = [](glm::ivec3 p) { return p.b > 120 && p.b > p.r + 60; };
    const auto white = [](glm::ivec3 p) { return std::min({p.r, p.g, p.b}) > 200; };
    // 720 x 1280 screen units at 405 x 720: a 320 x 90 button 320 units below the centre (the
    // register button) and one 120 below it (the registration's confirm button).
    const pixels::Rect reg_button{122, 518, 283, 562};
    const pixels::Rect confirm_button{122, 405, 283, 449};
    for (const auto& [shot, button] : {std::pair{&login, reg_button}, {&reg, confirm_button}}) {
        EXPECT_GT(ShareWhere(*shot, button, blue), 0.5) << "no button block";
        const double ink = ShareWhere(*shot, button, white);
        EXPECT_GT(ink, 0.02) << "no label on the button";
        EXPECT_LT(ink, 0.4) << "a white block, not a label";
    }
    EXPECT_LT(ShareWhere(reg, reg_button, blue), 0.05) << "the login panel is still shown";
}

}  // namespace
