/*
 * Puts a login reply's notice on screen: one text, a first picture in a fixed widget and the
 * further pictures as copies of a template in a scrolling grid. Show does the filling and may run
 * before Awake, so both go through FindParts, which searches once and leaves its results in
 * handles. The close button hides the panel and hands control back through the callback that the
 * latest Show stored.
 */
#include "net/login/qx_login_notice_panel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dialogs/window_parts.h"
#include "core/files/qx_file_utils.h"
#include "core/utils/qx_utils.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/texture_widget.h"
#include "protocol_catalogue/schema/login_road.h"

namespace net {

namespace {

// The notice picture `name` (".png" added), or null when it cannot be read or its name, up to
// its first ".", would leave the texture folder.
std::shared_ptr<const engine::Texture> LoadPicture(const std::string& name) {
    // Only the part before the first "." is checked: "a.b" becomes "a.b.png" and "a" is tested,
    // while "../x" leaves an empty part and is refused.
    const std::string file = name + ".png";
    const std::string_view cut = std::string_view(file).substr(0, file.find('.'));
    if (cut.empty() || !core::QxFileUtils::IsSafeFileName(cut)) {
        engine::log::Error("notice: a picture name that leaves its folder is refused");
        return nullptr;
    }
    std::optional<engine::Texture> texture = core::QxFileUtils::CreateTextureFromFile(file);
    return texture ? std::make_shared<const engine::Texture>(*std::move(texture)) : nullptr;
}

}  // namespace

void QxLoginNoticePanel::Awake() {
    FindParts();
}

void QxLoginNoticePanel::FindParts() {
    if (m_partsFound) {
        return;
    }
    // Set before the search, so a child that is missing now is not looked for again; its handle
    // stays empty and the uses below test for that.
    m_partsFound = true;
    engine::SceneObject& root = object();
    TexGrid = core::PartOf<engine::ui::Grid>(root, "ScrollView/TexGrid");
    TexModel = core::ChildOf(root, "TexModel");
    NoticeTexture = core::PartOf<engine::ui::TextureWidget>(root, "NoticeTexture");
    m_noticeLabel = core::PartOf<engine::ui::Label>(root, "NoticeLabel");
    m_closeBtn = core::ChildOf(root, "CloseBtn");
    if (engine::SceneObject* close = m_closeBtn.Get()) {
        engine::ui::ClickListener::Get(*close)->on_click = {this,
                                                            &QxLoginNoticePanel::ClosebtnListen};
    }
}

void QxLoginNoticePanel::Show(const protocol::LoginWSC& loginInfo, core::Callback<> closeCb) {
    FindParts();  // the panel may be filled while hidden, before it ever woke
    m_closeCallback = std::move(closeCb);
    const std::vector<std::string>& pictures = loginInfo.noticeImgs();
    if (engine::ui::TextureWidget* first = NoticeTexture.Get()) {
        // A notice without pictures clears the widget, which would otherwise go on showing the
        // previous notice's picture.
        first->main_texture = pictures.empty() ? nullptr : LoadPicture(pictures.front());
        first->MarkChanged();
    }
    if (engine::ui::Label* label = m_noticeLabel.Get()) {
        label->SetText(loginInfo.notice().value_or(""));
    }
    engine::ui::Grid* grid = TexGrid.Get();
    if (grid == nullptr) {
        return;
    }
    // The pictures of an earlier notice go, so a second notice does not pile up on the first.
    const std::vector<engine::SceneObject*> earlier = grid->object().children();
    // The loop walks a copy of the child list, so removing children cannot disturb it. Each child
    // is hidden first and is out of sight whenever its destruction takes effect.
    for (engine::SceneObject* child : earlier) {
        child->SetActive(false);
        scene().Destroy(child);
    }
    // Starts at 1 because picture 0 is on NoticeTexture: three pictures give insItem1 and
    // insItem2.
    for (size_t k = 1; k < pictures.size() && TexModel.Get() != nullptr; ++k) {
        engine::SceneObject* copy = core::QxUtils::InstantiateGo(TexModel.Get(), &grid->object());
        if (copy == nullptr) {
            continue;
        }
        copy->SetName("insItem" + std::to_string(k));
        if (auto* texture = copy->GetComponentInChildren<engine::ui::TextureWidget>(true)) {
            texture->main_texture = LoadPicture(pictures[k]);
            texture->MarkChanged();
        }
    }
    grid->Reposition();
    // The scroll position is reset after the grid is laid out, so it starts from the new contents.
    if (engine::SceneObject* holder = grid->object().parent()) {
        if (auto* scroll = holder->GetComponent<engine::ui::ScrollView>()) {
            scroll->ResetPosition();
        }
    }
}

void QxLoginNoticePanel::ClosebtnListen(engine::SceneObject&) {
    // Hidden before the callback runs, so a callback that shows the panel again is not undone.
    object().SetActive(false);
    m_closeCallback();
}

}  // namespace net
