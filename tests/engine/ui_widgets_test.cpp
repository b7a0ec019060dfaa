/*
 * Checks the UI widgets one at a time: sprites, grids, scrolling lists, tweens, bars, input
 * fields, labels and localized text. Tests build objects in a scene and set their fields, then
 * either call a method and read the result at once or run frames on the virtual clock, where a
 * frame lasts 0.02 s. Some behaviour hangs on when a component wakes or starts, so several tests
 * keep an object inactive until its fields are set. The sprite environment and the localization
 * tables are shared by the whole process and must be put back after use.
 */
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app_paths.h"
#include "engine/scene.h"
#include "engine/ui/grid.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/localize.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget_collider.h"
#include "engine/ui/widget_tween.h"
#include "engine/ui/wrap_content.h"
#include "engine/virtual_clock_driver.h"

namespace {

using engine::SceneObject;
using namespace engine::ui;

// Just a scene and its clock, with no camera or window. The one test that needs a finger makes its
// own camera.
class WidgetTest : public ::testing::Test {
  protected:
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
};

// Builds an atlas with two sprites of different sizes, 64 x 32 and 80 x 40, so that a width tells
// which of them was measured. The texture is named after the atlas: "Common" gives "Common.png".
std::shared_ptr<Atlas> MakeAtlas(const std::string& name, AtlasKind kind = AtlasKind::Asset) {
    auto atlas = std::make_shared<Atlas>();
    atlas->name = name;
    atlas->kind = kind;
    atlas->sprite_material =
        std::make_shared<Material>(Material{name, "UI/Default", name + ".png"});
    atlas->sprites["btn"] = {"btn", 64, 32};
    atlas->sprites["btn_en"] = {"btn_en", 80, 40};
    return atlas;
}

TEST_F(WidgetTest, SpriteNameSetterRedrawsOnlyOnChange) {
    auto* sprite = scene.CreateObject("S")->AddComponent<Sprite>();
    sprite->SetAtlas(MakeAtlas("Common"));
    sprite->SetSpriteName("btn");
    // Counted from here, so the changes made while setting up do not matter.
    uint64_t before = sprite->change_count();
    sprite->SetSpriteName("btn");
    EXPECT_EQ(sprite->change_count(), before);
    sprite->SetSpriteName("");
    sprite->SetSpriteName("");
    // Of the two calls the first changes the name and the second does not, which makes one redraw.
    EXPECT_EQ(sprite->change_count(), before + 1);
    EXPECT_EQ(sprite->spriteName(), "");
    // An empty name selects no sprite, even though an atlas is set.
    EXPECT_EQ(sprite->GetAtlasSprite(), nullptr);
}

TEST_F(WidgetTest, SpritesOfOneAtlasShareOneGrayCopyAndResetPutsTheAtlasBack) {
    std::vector<std::shared_ptr<Atlas>> store;
    auto& env = Sprite::Environment();
    // Looks the gray copy up by name. The first SetGray gets null, so a copy is made and handed to
    // the other hook. The second SetGray finds that copy and adds none.
    env.find_gray_atlas = [&](std::string_view name) -> std::shared_ptr<Atlas> {
        for (auto& a : store) {
            if (a->name == name) {
                return a;
            }
        }
        return nullptr;
    };
    env.add_gray_atlas = [&](std::shared_ptr<Atlas> a) { store.push_back(std::move(a)); };
    env.gray_shader = "Gray";
    auto atlas = MakeAtlas("Common");
    SceneObject* a = scene.CreateObject("A");
    SceneObject* b = scene.CreateObject("B");
    auto* sa = a->AddComponent<Sprite>();
    auto* sb = b->AddComponent<Sprite>();
    sa->SetAtlas(atlas);
    sb->SetAtlas(atlas);
    sa->SetGray();
    sb->SetGray();
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0]->name, "Common_gray");
    EXPECT_EQ(sa->material()->shader, "Gray");
    EXPECT_EQ(sa->material()->main_texture, "Common.png");
    // The very same material object, not two equal ones.
    EXPECT_EQ(sa->material(), sb->material());
    EXPECT_EQ(sa->atlas(), atlas);  // the atlas itself is kept
    sa->ResetOriginAtlas();
    EXPECT_EQ(sa->material(), atlas->sprite_material);
    // The hooks refer to the local store, so they must be gone from the shared environment before
    // the test returns.
    env = SpriteEnvironment{};
}

TEST_F(WidgetTest, GrayModeIgnoresComponentAtlasesAndResetWithoutGrayKeepsWakeAtlas) {
    auto atlas = MakeAtlas("Old", AtlasKind::Component);
    SceneObject* o = scene.CreateObject("S");
    // Adding a component to an active object would wake it before it had an atlas to remember.
    o->SetActive(false);
    auto* s = o->AddComponent<Sprite>();
    s->SetAtlas(atlas);
    o->SetActive(true);  // wakes: remembers the atlas
    s->SetGray();
    // An atlas of the component kind gets no gray copy, so the plain material stays.
    EXPECT_EQ(s->material(), atlas->sprite_material);
    s->SetAtlas(MakeAtlas("Other"));
    s->ResetOriginAtlas();
    // Back to "Old", the atlas held at waking, and not to "Other", which was set later.
    EXPECT_EQ(s->atlas(), atlas);
}

TEST_F(WidgetTest, MultilingualSpriteTakesTheLanguageVariantWhenItWakes) {
    // Joined to the sprite name with an underscore: "btn" and "en" give "btn_en", which the test
    // atlas contains.
    Sprite::Environment().language_code = [] { return std::string("en"); };
    SceneObject* o = scene.CreateObject("S");
    o->SetActive(false);
    auto* s = o->AddComponent<Sprite>();
    s->SetAtlas(MakeAtlas("Common"));
    s->SetSpriteName("btn");
    s->m_isMultiingual = true;
    s->m_isAutoSnap = true;
    // Waking does both steps in order, first the snap and then the language. The other order would
    // give the width 80.
    o->SetActive(true);
    EXPECT_EQ(s->spriteName(), "btn_en");
    EXPECT_FLOAT_EQ(s->width, 64);  // snapped to "btn" before the language step
    // The environment is shared, so a language left here would reach the sprites of later tests.
    Sprite::Environment() = SpriteEnvironment{};
}

TEST_F(WidgetTest, GridPlacesActiveChildrenInLines) {
    SceneObject* root = scene.CreateObject("Grid");
    auto* grid = root->AddComponent<Grid>();
    grid->cell_width = 10;
    grid->cell_height = 20;
    grid->max_per_line = 2;
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 4; ++i) {
        cells.push_back(scene.CreateObject("c" + std::to_string(i), root));
    }
    // Takes no cell, so the others close up: c0 and c2 fill the first line and c3 starts the
    // second.
    cells[1]->SetActive(false);
    grid->Reposition();
    EXPECT_EQ(cells[0]->transform().local_position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(cells[2]->transform().local_position(), glm::vec3(10, 0, 0));
    // Lines run downwards, so the second one lies at minus one cell height.
    EXPECT_EQ(cells[3]->transform().local_position(), glm::vec3(0, -20, 0));
}

// A list rebuilt in one go: the old rows are destroyed (at the end of the frame) and the grid
// is asked to lay out at once; only the new rows take cells.
TEST_F(WidgetTest, GridSkipsRowsBeingDestroyed) {
    SceneObject* root = scene.CreateObject("QuestGrid");
    auto* grid = root->AddComponent<Grid>();
    grid->arrangement = Grid::Arrangement::Vertical;
    grid->cell_height = 100;
    std::vector<SceneObject*> old_rows = {scene.CreateObject("old0", root),
                                          scene.CreateObject("old1", root)};
    std::vector<SceneObject*> new_rows;
    // Runs a given function inside a frame's update, where destroyed objects stay among the
    // children until the frame ends.
    struct Rebuild : engine::Component {
        std::function<void()> run;
        void Update() override {
            if (run) {
                // Empties the field before the call, so the rebuild happens in one frame and is
                // not repeated.
                std::exchange(run, nullptr)();
            }
        }
    };
    root->AddComponent<Rebuild>()->run = [&] {
        for (SceneObject* row : old_rows) {
            scene.Destroy(row);
        }
        for (int i = 0; i < 2; ++i) {
            new_rows.push_back(scene.CreateObject("new" + std::to_string(i), root));
        }
        // Laid out while the old rows are still children. If they were counted, the new rows would
        // land at -200 and -300 instead of 0 and -100.
        grid->Reposition();
    };

    driver.Step();

    ASSERT_EQ(new_rows.size(), 2u);
    EXPECT_EQ(new_rows[0]->transform().local_position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(new_rows[1]->transform().local_position(), glm::vec3(0, -100, 0));
    // Read after the frame, when the old rows have really gone.
    EXPECT_EQ(root->children().size(), 2u);
}

TEST_F(WidgetTest, ScrollViewGoesBackToItsStart) {
    SceneObject* view = scene.CreateObject("QuestView");
    view->transform().SetLocalPosition({5, 40, 0});
    auto* panel = view->AddComponent<Panel>();
    panel->clipping = Clipping::SoftClip;
    auto* scroll = view->AddComponent<ScrollView>();
    int clip_moves = 0;
    // Counts how often the panel reports that its clip region moved.
    panel->AddClipMoveListener({scroll, [&] { ++clip_moves; }});
    scroll->ResetPosition();  // not started: nothing to go back to
    EXPECT_EQ(clip_moves, 0);
    // The first frame starts the view, which then remembers (5, 40) as the place to return to.
    driver.Step();

    scroll->MoveRelative({30, 250});  // vertical only
    scroll->MoveRelative({0, 120});
    // The 30 sideways is dropped, and the heights add up: 40 + 250 + 120 = 410.
    ASSERT_EQ(view->transform().local_position(), glm::vec3(5, 410, 0));
    scroll->ResetPosition();

    EXPECT_EQ(view->transform().local_position(), glm::vec3(5, 40, 0));
    EXPECT_EQ(panel->clip_offset, glm::vec2(0, 0));
    // Two moves and one reset.
    EXPECT_EQ(clip_moves, 3);
    scroll->ResetPosition();  // already there
    EXPECT_EQ(clip_moves, 3);
}

// A vertical list of 100 lines over 5 recycled rows of 100 units inside a 300-unit view.
TEST_F(WidgetTest, WrapContentReusesItsRowsOverALongList) {
    auto* camera = scene.CreateObject("UICamera")->AddComponent<UiCamera>();
    camera->ortho_size = 640;  // one unit per pixel
    SceneObject* view = scene.CreateObject("View");
    auto* panel = view->AddComponent<Panel>();
    panel->clipping = Clipping::SoftClip;
    panel->clip_region = {0, 0, 400, 300};
    view->AddComponent<ScrollView>();
    SceneObject* list = scene.CreateObject("List", view);
    list->transform().SetLocalPosition({0, 100, 0});
    auto* wrap = list->AddComponent<WrapContent>();
    wrap->item_size = 100;
    // Lines count downwards from 0, so -99 is the hundredth and last.
    wrap->min_index = -99;
    wrap->max_index = 0;
    std::map<int, int> fills;  // real index -> times filled
    std::set<SceneObject*> rows_used;
    wrap->on_initialize_item = {this, [&](SceneObject& row, int, int real) {
                                    ++fills[real];
                                    rows_used.insert(&row);
                                    row.SetName("line " + std::to_string(-real));
                                }};
    // Made before the first frame, so that the list finds all its rows when it starts.
    for (int i = 0; i < 5; ++i) {
        scene.CreateObject("row", list);
    }
    driver.Run(1);
    EXPECT_EQ(fills.size(), 5u);  // the first fill covers every row

    // A cell to drag by: the list scrolls up 10,020 units, 50 per frame.
    SceneObject* grip = scene.CreateObject("Grip", view);
    // The label gives the collider an area to be touched. The grip lies at the middle of the
    // screen, where the finger goes down.
    grip->AddComponent<Label>()->width = 400;
    grip->AddComponent<WidgetCollider>();
    grip->AddComponent<DragScrollView>();
    camera->pointer().Press({360, 640});
    camera->pointer().Wait();
    camera->pointer().MoveTo({360, 660});  // past the drag threshold
    // First 20 units, then 200 moves of 50, which makes 10,020 against a list of 10,000. A step of
    // 50 is less than a row, so no line is jumped over. The finger ends far off the screen and
    // still drags, as it is never lifted.
    for (int i = 0; i < 200; ++i) {
        camera->pointer().Wait();
        camera->pointer().MoveTo({360, 660.0f + 50.0f * static_cast<float>(i + 1)});
    }
    // About 200 frames are used up by the waits, and the rest let the last move arrive.
    driver.Run(210);

    // Still the five rows made at the start, and the next check shows that each of them was put to
    // use.
    EXPECT_EQ(list->children().size(), 5u);
    EXPECT_EQ(rows_used.size(), 5u);
    EXPECT_EQ(fills.begin()->first, -99);  // the last line was shown
    EXPECT_EQ(fills.rbegin()->first, 0);
    for (int real = -99; real <= 0; ++real) {
        // Indexing adds a missing line with a count of 0, which then fails here. The checks on the
        // first and last key therefore come before this loop.
        EXPECT_GE(fills[real], 1) << "line " << -real << " never shown";
    }
    // The rows in view are the last lines, each in its own row.
    std::set<std::string> names;
    for (SceneObject* row : list->children()) {
        names.insert(row->name());
    }
    // Five different names mean that no line is shown by two rows at once.
    EXPECT_EQ(names.size(), 5u);
    EXPECT_TRUE(names.count("line 99"));
}

// A scroll view that stops dragging while its content fits moves again once the content
// outgrows the clip region along its axis; without the option it always moves.
TEST_F(WidgetTest, DragIfFitsOptionHoldsTheContentWhileItFits) {
    SceneObject* view = scene.CreateObject("View");
    auto* panel = view->AddComponent<Panel>();
    panel->clipping = Clipping::SoftClip;
    panel->clip_region = {0, 0, 300, 200};
    auto* scroll = view->AddComponent<ScrollView>();
    SceneObject* row = scene.CreateObject("Row", view);
    auto* cell = row->AddComponent<Sprite>();
    cell->width = 280;
    cell->height = 150;

    scroll->disable_drag_if_fits = true;
    EXPECT_TRUE(scroll->ContentFits());
    // Ignored, as 150 fits into the clip height of 200.
    scroll->MoveRelative({0, 40});
    EXPECT_EQ(view->transform().local_position().y, 0.0f);

    cell->width = 900;  // wider than the clip, but the view moves vertically only
    EXPECT_TRUE(scroll->ContentFits());
    cell->height = 450;
    // Now 450 against 200. The answer follows the cell's current size, without a frame in between.
    EXPECT_FALSE(scroll->ContentFits());
    scroll->MoveRelative({0, 40});
    EXPECT_EQ(view->transform().local_position().y, 40.0f);

    cell->height = 150;
    row->SetActive(false);  // inactive content does not count
    EXPECT_TRUE(scroll->ContentFits());
    scroll->disable_drag_if_fits = false;
    scroll->MoveRelative({0, 10});
    // The content fits again, but with the option off the move counts: 40 + 10.
    EXPECT_EQ(view->transform().local_position().y, 50.0f);
}

TEST_F(WidgetTest, AlphaTweenReachesItsEndAndReportsOnce) {
    SceneObject* o = scene.CreateObject("W");
    auto* w = o->AddComponent<Sprite>();
    int finished = 0;
    auto* tween = TweenAlpha::Begin(*o, 0.4f, 0.0f);
    tween->on_finished = {this, [&] { ++finished; }};
    // 10 frames are 0.2 s, half of the duration, so the alpha is halfway from 1 to 0.
    driver.Run(10);
    EXPECT_NEAR(w->alpha(), 0.5f, 1e-4);
    // Runs 0.2 s past the end, which would show an alpha that overshoots or a second report.
    driver.Run(20);
    EXPECT_FLOAT_EQ(w->alpha(), 0.0f);
    EXPECT_EQ(finished, 1);
}

TEST_F(WidgetTest, PingPongScaleTweenComesBack) {
    SceneObject* o = scene.CreateObject("W");
    auto* tween = TweenScale::Begin(*o, 1.0f, glm::vec3(2.0f));
    tween->style = WidgetTween::Style::PingPong;
    // 50 frames are the full second, which brings the scale to its far end. The next 50 take it
    // back to where it began.
    driver.Run(50);
    EXPECT_NEAR(o->transform().local_scale().x, 2.0f, 1e-3);
    driver.Run(50);
    EXPECT_NEAR(o->transform().local_scale().x, 1.0f, 1e-3);
}

TEST_F(WidgetTest, ProgressBarClampsAndSizesItsForeground) {
    SceneObject* o = scene.CreateObject("Bar");
    auto* bar = o->AddComponent<ProgressBar>();
    auto* fg = scene.CreateObject("Fg", o)->AddComponent<Sprite>();
    bar->foreground = engine::HandleOf<Widget>(fg);
    bar->full_width = 200;
    std::vector<float> seen;
    bar->on_change = {this, [&](float v) { seen.push_back(v); }};
    bar->SetValue(0.25f);
    // A quarter of the full width of 200.
    EXPECT_FLOAT_EQ(fg->width, 50);
    // Clamped to 1. The repeat below clamps to the same value and so reports nothing new.
    bar->SetValue(7.0f);
    bar->SetValue(7.0f);
    // Not a number cannot be clamped to a range by comparing, so it must be ignored and not passed
    // on to the listener.
    bar->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f}));
}

// A layout sets a bar's value before its fill is linked: the fill, once linked, shows that
// value at the bar's start, and setting the same value again sizes it too.
TEST_F(WidgetTest, AProgressBarsFillShowsItsValueWhenLinkedAfterTheValue) {
    // One round per way of catching up, each with a bar of its own: starting the object, or
    // setting the value again.
    for (bool set_again : {false, true}) {
        SceneObject* o = scene.CreateObject("Bar");
        // Keeps the bar from starting before the fill is linked.
        o->SetActive(false);
        auto* bar = o->AddComponent<ProgressBar>();
        bar->full_width = 200;
        bar->SetValue(0);
        auto* fg = scene.CreateObject("Fill", o)->AddComponent<Sprite>();
        fg->width = 200;  // drawn full by its layout
        bar->foreground = engine::HandleOf<Widget>(fg);
        if (set_again) {
            // The value does not change here, so an early return on an equal value must not skip
            // sizing the fill.
            bar->SetValue(0);
        } else {
            o->SetActive(true);
            driver.Step();
        }
        EXPECT_FLOAT_EQ(fg->width, 0) << (set_again ? "set again" : "started");
    }
}

TEST_F(WidgetTest, InputFieldTakesTypedTextUpToItsLimitAndSubmits) {
    SceneObject* o = scene.CreateObject("Input");
    auto* field = o->AddComponent<InputField>();
    auto* label = o->AddComponent<Label>();
    field->label = engine::HandleOf(label);
    field->character_limit = 5;
    std::string submitted;
    field->on_submit = {this, [&](const std::string& v) { submitted = v; }};
    // Typing goes to whichever field is selected, and none is yet.
    EXPECT_FALSE(InputField::Type("x"));
    field->Select();
    EXPECT_TRUE(InputField::Type("abc"));
    EXPECT_TRUE(InputField::Type("\xC3\xA9\xC3\xA9"));  // two 2-byte letters; one fits
    // The limit counts bytes: 3 + 2 = 5 fill it, and a second letter would make 7. A letter is
    // taken whole or not at all, and the call still returns true when part of the text was taken.
    EXPECT_EQ(field->value(), "abc\xC3\xA9");
    EXPECT_EQ(label->text(), "abc\xC3\xA9");
    field->Submit();
    EXPECT_EQ(submitted, "abc\xC3\xA9");
    // Submitting also gives up the selection.
    EXPECT_FALSE(field->selected());
}

// A hidden value shows one star per character, however many bytes each takes.
TEST_F(WidgetTest, HiddenInputShowsOneStarPerCharacter) {
    SceneObject* o = scene.CreateObject("Password");
    auto* field = o->AddComponent<InputField>();
    auto* label = o->AddComponent<Label>();
    field->label = engine::HandleOf(label);
    field->hide_value = true;
    field->SetValue("ab\xC3\xA9");
    EXPECT_EQ(field->value(), "ab\xC3\xA9");
    // Four bytes but three characters. The label gets the stars while the field keeps the real
    // text.
    EXPECT_EQ(label->text(), "***");
}

// "Read the " is 9 characters, "terms" 5 and "!" 1: 15 in all, 10 units each at font size 20,
// centred, so the line runs from x -75 to 75 and the link from 15 to 65.
TEST_F(WidgetTest, LabelFindsTheLinkUnderAPoint) {
    SceneObject* o = scene.CreateObject("Terms");
    o->transform().SetPosition({100, 50, 0});
    auto* label = o->AddComponent<Label>();
    label->font_size = 20;
    // The tags take no room in the line. The second line shows 11 characters, so it runs from x
    // -55 to 55, with its link from 15 to 55.
    label->SetText("Read the [url=RedeemTOS]terms[/url]!\nsecond [url=Help]line[/url]");
    struct Case {
        const char* name;
        glm::vec3 at;
        // The link expected at the point, or an empty string for none.
        const char* link;
    };
    const Case cases[] = {
        {"on the link", {100 + 40, 50 + 10, 0}, "RedeemTOS"},
        {"first letter of the link", {100 + 16, 55, 0}, "RedeemTOS"},
        {"just before it", {100 + 14, 55, 0}, ""},
        {"on the plain text", {100 - 50, 55, 0}, ""},
        {"past the line's end", {100 + 80, 55, 0}, ""},
        {"second line's link", {100 + 30, 50 - 10, 0}, "Help"},
        {"above the text", {140, 50 + 25, 0}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(label->LinkAt(c.at), c.link) << c.name;
    }
    // Markup that opens no link is shown as it stands.
    label->SetText("[url=]x");
    EXPECT_EQ(label->LinkAt({100, 50, 0}), "");
}

class LocalizationTest : public WidgetTest {
  protected:
    // Done in the destructor so that it also happens when a failed assertion leaves a test early.
    ~LocalizationTest() override { Localization::Reset(); }
};

TEST_F(LocalizationTest, KeyValueLines) {
    struct Case {
        const char* name;
        const char* text;
        // Has the same comparator as the parsed table, since maps of different types cannot be
        // compared.
        std::map<std::string, std::string, std::less<>> entries;
        // Line numbers counted from 1. Comments and blank lines are skipped without being listed
        // here.
        std::vector<int> rejected;
    };
    // A line needs a key and a value around its first equals sign, so "= v" and "k =" are both
    // rejected. The doubled backslash puts a backslash and an n into the text, which the parser
    // turns into a line feed.
    const Case cases[] = {
        {"plain", "A = one\nB=two", {{"A", "one"}, {"B", "two"}}, {}},
        {"trimmed, CRLF", "  A  =  one \r\n", {{"A", "one"}}, {}},
        {"first equals splits", "URL = a=b", {{"URL", "a=b"}}, {}},
        {"line feed escape", "T = a\\nb", {{"T", "a\nb"}}, {}},
        {"later key wins", "A = 1\nA = 2", {{"A", "2"}}, {}},
        {"comment and blank", "// A = 1\n\n  \nB = 2", {{"B", "2"}}, {}},
        {"malformed lines", "no equals\n= v\nk =\nC = 3", {{"C", "3"}}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        KeyValueTable t = ParseKeyValueTable(c.text);
        EXPECT_EQ(t.entries, c.entries) << c.name;
        EXPECT_EQ(t.rejected_lines, c.rejected) << c.name;
    }
}

TEST_F(LocalizationTest, LookupFallsBackToTheKeyAndUnknownLanguageKeepsTheTable) {
    // The loader hands over the raw bytes of a table, or nothing for a language it does not have.
    Localization::SetLoadFunction(
        [](std::string_view language) -> std::optional<std::vector<uint8_t>> {
            if (language != "English") {
                return std::nullopt;
            }
            // The malformed line in the middle must not stop the ones after it from loading.
            std::string text = "CONFIRM = OK\nbroken line\nCANCEL = Cancel\n";
            return std::vector<uint8_t>(text.begin(), text.end());
        });
    ASSERT_TRUE(Localization::SetLanguage("English"));
    EXPECT_EQ(Localization::Get("CONFIRM"), "OK");
    EXPECT_EQ(Localization::Get("CANCEL"), "Cancel");
    EXPECT_FALSE(Localization::Exists("MISSING_KEY"));
    EXPECT_EQ(Localization::Get("MISSING_KEY"), "MISSING_KEY");
    // A failed load changes neither the language nor the entries, so the labels keep their words.
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));
    EXPECT_EQ(Localization::language(), "English");
    EXPECT_EQ(Localization::Get("CONFIRM"), "OK");
}

TEST_F(LocalizationTest, LocalizedLabelFollowsTheLanguage) {
    // Puts the tables in directly, so no loader is needed.
    Localization::Set("English", {{"TIP", "Tip"}});
    Localization::Set("French", {{"TIP", "Astuce"}});
    Localization::SetLanguage("English");
    SceneObject* o = scene.CreateObject("L");
    auto* label = o->AddComponent<Label>();
    o->AddComponent<Localize>()->key = "TIP";
    driver.Run(1);
    EXPECT_EQ(label->text(), "Tip");
    Localization::SetLanguage("French");
    // The localized label is checked after a frame has passed since the language changed.
    driver.Run(1);
    EXPECT_EQ(label->text(), "Astuce");
}

}  // namespace

namespace {

// The shipped English table parses cleanly.
TEST(ShippedLanguageTable, EnglishHasNoMalformedLines) {
    // Reads the real file from the resources folder, so the test needs those resources in place.
    std::ifstream in(engine::app_paths::ResourcesPath() / "Localization/English.txt");
    ASSERT_TRUE(in.good());
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::ui::KeyValueTable table = engine::ui::ParseKeyValueTable(text);
    EXPECT_TRUE(table.rejected_lines.empty());
    // A sample of keys that must be present. A key without a value would be rejected, so being
    // found means it has some text.
    for (const char* key : {"TIP", "TIPS", "CONFIRM", "CANCEL", "NORMAL_1", "REDEEMTIPS"}) {
        EXPECT_TRUE(table.entries.count(key)) << key;
    }
}

}  // namespace
