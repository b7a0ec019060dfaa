#include "tests/app/login_road_servers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/driver/headless_game.h"
#include "core/windows/qx_window_pointer.h"
#include "display/image.h"
#include "display/screen.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget.h"
#include "tests/display/drawn_game.h"
#include "tests/display/pixels.h"

// The login road's windows as a player sees them: the real program, in process, against the
// road's servers on 127.0.0.1, drawn by the window's renderer. With QX_SCREENSHOT_DIR set the
// pictures are also written there (the README's, see docs/screenshots/take.sh).
namespace {

using core::QxWindowID;

class LoginLookTest : public drawn_game_test::DrawnGameTest {
  protected:
    void SetUp() override {
        Boot("qx_login_look_", true, [this] {
            std::filesystem::create_directories(dir / "scratch");
            servers = std::make_unique<login_road::RoadServers>(dir / "scratch");
            servers->Prepare(dir / "data");
        });
    }
    void TearDown() override {
        DrawnGameTest::TearDown();
        servers.reset();
    }

    // The picture as it is now; written to QX_SCREENSHOT_DIR/<name> when that is set.
    display::Image Shot(const std::string& name) {
        if (const char* out = std::getenv("QX_SCREENSHOT_DIR")) {
            std::string why;
            EXPECT_TRUE(
                screen->SaveScreenshot(game->scene(), std::filesystem::path(out) / name, &why))
                << why;
        }
        return screen->Capture(game->scene());
    }

    // The pixels a widget of the login window covers, from where the UI camera shows it.
    pixels::Rect RectOf(const std::string& path) {
        engine::SceneObject* o = core::QxFindWindowWidget(QxWindowID::E_WINDOW_ID_LOGIN, path);
        const auto* widget = o != nullptr ? o->GetComponent<engine::ui::Widget>() : nullptr;
        const auto* camera = game->scene().FindComponent<engine::ui::UiCamera>();
        if (widget == nullptr || camera == nullptr) {
            ADD_FAILURE() << "no widget " << path;
            return {0, 0, 0, 0};
        }
        const glm::vec3 scale = o->transform().LossyScale();
        const glm::vec3 centre = o->transform().Position();
        const glm::vec3 a = camera->WorldToScreenPoint(
            centre + glm::vec3(-widget->width * scale.x, widget->height * scale.y, 0) * 0.5f);
        const glm::vec3 b = camera->WorldToScreenPoint(
            centre + glm::vec3(widget->width * scale.x, -widget->height * scale.y, 0) * 0.5f);
        const float k = 405.0f / camera->screen_width;
        return {
            static_cast<int>(a.x * k) + 1, static_cast<int>((camera->screen_height - a.y) * k) + 1,
            static_cast<int>(b.x * k) - 1, static_cast<int>((camera->screen_height - b.y) * k) - 1};
    }

    // A drawn widget: not a white box, and not one flat colour.
    void ExpectDrawn(const display::Image& shot, const std::string& path) {
        SCOPED_TRACE(path);
        const pixels::Rect r = RectOf(path);
        ASSERT_GT(pixels::Area(shot, r), 20);
        int white = 0, area = 0;
        std::map<std::tuple<int, int, int>, int> colours;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                const glm::u8vec4 p = shot.At(x, y);
                white += std::min({p.r, p.g, p.b}) > 235 ? 1 : 0;
                ++colours[{p.r / 24, p.g / 24, p.b / 24}];
                ++area;
            }
        }
        EXPECT_LT(white, area / 3) << "a white box";
        EXPECT_GE(colours.size(), 3u) << "one flat colour";
    }

    // The smallest rectangle holding every pixel that the label at `path` draws in `shot` (its
    // text, with any outline or shadow): where `shot` differs from the same picture without the
    // text. An empty rectangle when it draws nothing.
    pixels::Rect InkOf(const display::Image& shot, const std::string& path) {
        engine::SceneObject* o = core::QxFindWindowWidget(QxWindowID::E_WINDOW_ID_LOGIN, path);
        auto* label = o != nullptr ? o->GetComponent<engine::ui::Label>() : nullptr;
        if (label == nullptr) {
            ADD_FAILURE() << "no label " << path;
            return {0, 0, 0, 0};
        }
        const std::string text = label->text();
        label->SetText("");
        const display::Image bare = screen->Capture(game->scene());
        label->SetText(text);
        pixels::Rect ink{shot.width, shot.height, 0, 0};
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const glm::ivec3 a(shot.At(x, y)), b(bare.At(x, y));
                if (glm::any(glm::greaterThan(glm::abs(a - b), glm::ivec3(24)))) {
                    ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1),
                           std::max(ink.y1, y + 1)};
                }
            }
        }
        return ink.x0 < ink.x1 ? ink : pixels::Rect{0, 0, 0, 0};
    }

    std::unique_ptr<login_road::RoadServers> servers;
};

// The login panel's fields and buttons, the consent window's buttons, then the server panel
// with its zone toggles and server items, each drawn in its colours, none a white box, the
// picked zone unlike the other, and its caption on one line clear of the item below it.
TEST_F(LoginLookTest, TheLoginWindowAndTheServerPanelAreDrawnInTheirColours) {
    Play("until-window E_WINDOW_ID_LOGIN 10\nuntil-shown E_WINDOW_ID_LOGIN LoginPanel 30\n");
    const display::Image login = Shot("login.png");
    for (const char* path :
         {"LoginPanel/ConfirmBtn", "LoginPanel/BackBtn", "PrivacyBtn", "PrivacyBtn1"}) {
        ExpectDrawn(login, path);
    }
    Play(
        "type E_WINDOW_ID_LOGIN LoginPanel/UserNameInput ann01\n"
        "type E_WINDOW_ID_LOGIN LoginPanel/PasswordInput hunter2pw\n"
        "tap E_WINDOW_ID_LOGIN LoginPanel/ConfirmBtn\n"
        "until-shown * AgreeBtn 30\ntap * AgreeBtn\nwait 0.2\ntap * AgreeBtn\n"
        "until-shown E_WINDOW_ID_LOGIN StartGamePanel 10\n");
    ExpectDrawn(screen->Capture(game->scene()), "StartGamePanel/StartGameBtn");
    Play(
        "tap E_WINDOW_ID_LOGIN StartGamePanel/CurrServerBtn\n"
        "tap E_WINDOW_ID_LOGIN ServerSelectPanel/ZoneGrid/12\nwait 0.5\n");
    const display::Image panel = Shot("server_panel.png");
    for (const char* path :
         {"ServerSelectPanel/ZoneGrid/12", "ServerSelectPanel/ConfirmBtn",
          "ServerSelectPanel/EndlessScrollView(Clone)/ScrollPanel/WrapContent/1/1"}) {
        ExpectDrawn(panel, path);
    }
    // The zone picked (South) stands out from the other: blue with a yellow ring, not the
    // slate of an unpicked zone.
    const glm::ivec3 picked_fill{47, 111, 214}, ring{255, 210, 63};
    const pixels::Rect south = RectOf("ServerSelectPanel/ZoneGrid/12");
    const pixels::Rect north = RectOf("ServerSelectPanel/ZoneGrid/11");
    EXPECT_GT(pixels::Share(panel, south, picked_fill, 30), 0.3) << "the picked zone is not blue";
    EXPECT_GT(pixels::Count(panel, south, ring, 40), 40) << "the picked zone has no ring";
    EXPECT_LT(pixels::Share(panel, north, picked_fill, 30), 0.02) << "the other zone looks picked";
    EXPECT_EQ(pixels::Count(panel, north, ring, 40), 0) << "the other zone looks picked";

    // The caption over the current server reads on one line, within its label and clear of
    // the current server's item below it.
    const std::string caption = "ServerSelectPanel/TopSet/CurrServerLabel/Caption";
    const pixels::Rect ink = InkOf(panel, caption);
    const pixels::Rect label = RectOf(caption);
    const pixels::Rect item = RectOf("ServerSelectPanel/TopSet/CurrServerLabel/ServerItem(Clone)");
    ASSERT_GT(pixels::Area(panel, ink), 50) << "no caption drawn";
    EXPECT_GT(pixels::Area(panel, item), 500) << "no current server's item";
    // One line: its glyphs stand no higher than the font's size (24 units at 405 / 720).
    EXPECT_LE(ink.y1 - ink.y0, 24 * 405 / 720) << "the caption wraps";
    EXPECT_TRUE(ink.x0 >= label.x0 - 1 && ink.x1 <= label.x1 + 1 && ink.y0 >= label.y0 - 1 &&
                ink.y1 <= label.y1 + 1)
        << "the caption spills out of its label";
    EXPECT_FALSE(ink.x0 < item.x1 && item.x0 < ink.x1 && ink.y0 < item.y1 && item.y0 < ink.y1)
        << "the caption runs into the current server's item";
}

}  // namespace
