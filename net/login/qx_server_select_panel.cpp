/*
 * Builds the panel's content from two templates. ShowPanel stores the data, makes a toggle for the
 * zones it is given and switches the first one on, so the opening list comes about on the same
 * path as a player's tap: OnZoneItemToggleEvent, then CreateServerItemList, whose list calls
 * OnUpdateEndlessItem for its cells. Object names carry data between these steps: a toggle's
 * object is named by its section id, a list item by its index in m_currZoneServerList. A tap
 * changes only the chosen server and the marks; the callback hears of it on confirm.
 */
#include "net/login/qx_server_select_panel.h"

#include <string>
#include <utility>

#include "core/dialogs/qx_query_window.h"
#include "core/dialogs/window_parts.h"
#include "core/framework/qx_debugger.h"
#include "core/ui/qx_endless_scroll_view.h"
#include "core/utils/qx_parse.h"
#include "core/utils/qx_utils.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/toggle.h"
#include "net/login/server_state.h"
#include "protocol_catalogue/schema/login_road.h"
#include "protocol_catalogue/schema/version_registration.h"

namespace net {

namespace {

// These names must match the children of the server item template; a part that is not found is
// skipped without a message.
constexpr const char* kNameLabel = "NameLabel";
constexpr const char* kStateSprite = "StateSprite";
constexpr const char* kSelectSprite = "SelectSprite";

// How a server item shows one state.
struct StateLook {
    const char* sprite;
    glm::vec4 nameEffect;
    bool gray;
};

// Turns 8-bit channels into the 0..1 range with full alpha, so Rgb(23, 138, 45) gives about (0.09,
// 0.54, 0.18, 1). Values are not clamped.
constexpr glm::vec4 Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

// The look of `state`, or nullptr for a state outside 1..4.
const StateLook* LookOf(int32_t state) {
    // Indexed by state - 1, so the order must follow ServerState. Maintenance (2) shares the
    // sprite of state 1 and differs by the grey flag and the name colour.
    static constexpr StateLook kLooks[] = {
        {"serverState1", Rgb(23, 138, 45), false},
        {"serverState1", Rgb(80, 80, 80), true},
        {"serverState2", Rgb(180, 89, 23), false},
        {"serverState3", Rgb(175, 32, 21), false},
    };
    // The range test comes before the indexing: state 3 gives kLooks[2], while 0 and 5 give
    // nullptr.
    return state >= 1 && state <= 4 ? &kLooks[state - 1] : nullptr;
}

// Hides `object` at once and destroys it at the end of the frame.
void Discard(engine::SceneObject* object) {
    if (object != nullptr) {
        // Hidden first because the destruction comes later, and until then the old object would
        // show beside its replacement.
        object->SetActive(false);
        object->scene().Destroy(object);
    }
}

// Sets every "SelectSprite" below `root` on exactly when its parent is named `marked`.
void MarkOnly(engine::SceneObject& root, const std::string& marked) {
    // Walks the whole tree, so the depth at which the list places its items does not matter. With
    // `marked` "4", the sprite directly under the item "4" goes on and those under "3" or "5" go
    // off, which also clears the previous mark.
    for (engine::SceneObject* child : root.children()) {
        if (child->name() == kSelectSprite) {
            if (auto* sprite = child->GetComponent<engine::ui::Sprite>()) {
                sprite->SetEnabled(root.name() == marked);
            }
        }
        MarkOnly(*child, marked);
    }
}

}  // namespace

void QxServerSelectPanel::Awake() {
    engine::SceneObject& root = object();
    m_backBtn = core::ChildOf(root, "BackBtn");
    m_confirmBtn = core::ChildOf(root, "ConfirmBtn");
    m_serverItemPref = core::ChildOf(root, "ServerItem");
    m_zoneItemPref = core::ChildOf(root, "ZoneItem");
    m_zoneItemGrid = core::PartOf<engine::ui::Grid>(root, "ZoneGrid");
    if (engine::SceneObject* back = m_backBtn.Get()) {
        engine::ui::ClickListener::Get(*back)->on_click = {this, &QxServerSelectPanel::HidePanel};
    }
    if (engine::SceneObject* confirm = m_confirmBtn.Get()) {
        engine::ui::ClickListener::Get(*confirm)->on_click = {
            this, &QxServerSelectPanel::OnSelectServerEvent};
    }
    // The templates are ordinary children of the layout and would show as an extra server and zone
    // if left active.
    core::QxUtils::ActiveSceneObject(m_serverItemPref.Get(), false);
    core::QxUtils::ActiveSceneObject(m_zoneItemPref.Get(), false);
}

void QxServerSelectPanel::ShowPanel(ServerList serverInfoList, SectionList sectionList,
                                    ServerPtr selectedServerInfo,
                                    core::Callback<ServerPtr> confirmCallback) {
    core::QxDebugger::Log("显示服务器面板, serverInfoList.Count = " +
                          std::to_string(serverInfoList.size()));
    // Must come before the toggles are switched: OnZoneItemToggleEvent ignores a panel that is not
    // active in the hierarchy, and the first zone's list would then not be built.
    object().SetActive(true);
    // All four are stored before the first toggle goes on at the end, because building the zone's
    // list reads the chosen server and both lists.
    m_selectedServerInfo = std::move(selectedServerInfo);
    m_onSelectCallback = std::move(confirmCallback);
    m_serverInfoList = std::move(serverInfoList);
    m_sectionInfoList = std::move(sectionList);

    engine::ui::Toggle* first = nullptr;
    if (engine::ui::Grid* grid = m_zoneItemGrid.Get()) {
        // Loops over a copy of the child list, so that discarding children cannot disturb the
        // iteration.
        const std::vector<engine::SceneObject*> old = grid->object().children();
        for (engine::SceneObject* child : old) {
            Discard(child);
        }
        for (const auto& zone : m_sectionInfoList) {
            engine::SceneObject* made =
                zone != nullptr && m_zoneItemPref.Get() != nullptr
                    ? core::QxUtils::InstantiateGo(m_zoneItemPref.Get(), &grid->object())
                    : nullptr;
            if (made == nullptr) {
                continue;
            }
            if (auto* label = made->GetComponentInChildren<engine::ui::Label>(true)) {
                label->SetText(zone->name().value_or(""));
            }
            // OnZoneItemToggleEvent parses this name back into the id, from the toggle's own
            // object. The toggle therefore has to sit on the root of the template, not on a child.
            made->SetName(std::to_string(zone->sectionId()));
            if (auto* toggle = made->GetComponentInChildren<engine::ui::Toggle>(true)) {
                // Set off before the handler is attached, so this change does not reach the panel.
                toggle->SetValue(false);
                // Captures a handle rather than the pointer, since a later ShowPanel discards this
                // toggle.
                toggle->on_change = {this, [this, handle = engine::HandleOf(toggle)](bool) {
                                         if (engine::ui::Toggle* t = handle.Get()) {
                                             OnZoneItemToggleEvent(*t);
                                         }
                                     }};
                // Remembers the first toggle really made; a null zone or a failed copy before it
                // is passed over.
                if (first == nullptr) {
                    first = toggle;
                }
            }
        }
        grid->Reposition();
    }

    // The top item outlives a single showing: it is made once, then refilled in place. It is not a
    // list item, so it gets no mark and no click handler.
    engine::SceneObject* top = m_currServerItem.Get();
    if (top == nullptr) {
        engine::SceneObject* holder = object().FindChild("TopSet/CurrServerLabel");
        if (holder != nullptr && m_selectedServerInfo) {
            top = CreateServerItem(*m_selectedServerInfo, holder, kTopItemPosition, false);
            m_currServerItem = engine::HandleOf(top);
        }
    } else if (m_selectedServerInfo) {
        UpdateServerItem(top, *m_selectedServerInfo, false);
    }
    core::QxUtils::ActiveSceneObject(top, m_selectedServerInfo != nullptr);

    // The first zone's toggle starts on, which builds that zone's list.
    if (first != nullptr) {
        first->SetValue(true);
    }
}

void QxServerSelectPanel::HidePanel(engine::SceneObject&) {
    object().SetActive(false);
}

// The maintenance test comes first and returns early, so neither the callback nor the hiding
// happens for such a server.
void QxServerSelectPanel::OnSelectServerEvent(engine::SceneObject& go) {
    if (m_selectedServerInfo &&
        m_selectedServerInfo->state() == static_cast<int32_t>(ServerState::E_MAINTAINING)) {
        core::QxQueryWindow::ShowQueryWindow(engine::ui::Localization::Get("TIP"),
                                             m_selectedServerInfo->maintainText().value_or(""), "",
                                             "", {}, {}, true);
        return;
    }
    if (m_selectedServerInfo) {
        m_onSelectCallback(m_selectedServerInfo);
    }
    HidePanel(go);
}

void QxServerSelectPanel::OnZoneItemToggleEvent(engine::ui::Toggle& toggle) {
    // Moving from one zone to another changes two toggles, one off and one on; only the one that
    // is now on may build a list.
    if (!enabled() || !object().active_in_hierarchy() || !toggle.value()) {
        return;
    }
    const int zoneId = core::parse::Int(toggle.object().name());
    // The id is checked against the stored sections first, so a name that matches none leaves the
    // present list standing.
    for (const auto& zone : m_sectionInfoList) {
        if (zone != nullptr && zone->sectionId() == zoneId) {
            CreateServerItemList(zoneId);
            return;
        }
    }
}

void QxServerSelectPanel::CreateServerItemList(int zoneId) {
    Discard(m_endlessView.Get());
    m_endlessView = {};
    // The zone's servers must be complete before the list is created below, because its cell
    // builder indexes this vector. Null entries are left out here.
    m_currZoneServerList.clear();
    for (const ServerPtr& server : m_serverInfoList) {
        if (server != nullptr && server->section() == zoneId) {
            m_currZoneServerList.push_back(server);
        }
    }
    // Worked out anew for each zone: 2 when the chosen server is third here, -1 when it is in
    // another zone. No cell has index -1, so then nothing is marked.
    m_currSelectedItemIdx = PositionOfSelected();

    core::QxEndlessScrollView::Info info;
    info.m_maxSubItem = static_cast<int>(m_currZoneServerList.size());
    info.m_maxColShow = kColumns;
    info.m_maxRowShow = kRows;
    info.m_itemHeight = kItemHeight;
    info.m_subItemWidth = kItemWidth;
    // Wide and high enough for the visible cells: 3 columns of 246 take 738 of the 780 units, 3
    // rows of 80 take 240 of the 246.
    info.m_clipRegion = {0, 0, 780, 246};
    info.m_uiPanelDepth = kListDepth;
    info.m_onSubItemUpate = [this](engine::SceneObject* go, int wrapIndex, int realIndex,
                                   int subItemIndex, glm::vec3 subItemPos) {
        return OnUpdateEndlessItem(go, wrapIndex, realIndex, subItemIndex, subItemPos);
    };
    info.m_needDestroySubItem = true;
    engine::SceneObject* view = core::QxEndlessScrollView::Create(
        info, &object(), kListPosition, glm::vec3(1.0f), &core::QxUIWindowMgr::WindowResources());
    m_endlessView = engine::HandleOf(view);
    // Counts the servers of all zones together, not those of this zone. With 6 servers in total,
    // even a zone of two keeps the scroll view's own drag setting.
    if (view != nullptr && m_serverInfoList.size() <= kDragAlwaysUpTo) {
        if (auto* scroll = view->GetComponentInChildren<engine::ui::ScrollView>(true)) {
            scroll->disable_drag_if_fits = false;
        }
    }
}

// Only `subItemIndex` selects the server; the wrap and real indices are not used. With 7 servers
// in the zone, 0 to 6 give an item and 7 gives nullptr. Comparing with m_currSelectedItemIdx lets
// a cell built after a tap come up with the right mark.
engine::SceneObject* QxServerSelectPanel::OnUpdateEndlessItem(engine::SceneObject* go, int, int,
                                                              int subItemIndex,
                                                              glm::vec3 subItemPos) {
    if (subItemIndex < 0 || subItemIndex >= static_cast<int>(m_currZoneServerList.size()) ||
        m_currZoneServerList[static_cast<size_t>(subItemIndex)] == nullptr) {
        return nullptr;
    }
    engine::SceneObject* item =
        CreateServerItem(*m_currZoneServerList[static_cast<size_t>(subItemIndex)], go, subItemPos,
                         subItemIndex == m_currSelectedItemIdx);
    if (item != nullptr) {
        // This name is the item's identity: OnClickServerItem parses it back to an index and
        // MarkOnly compares it.
        item->SetName(std::to_string(subItemIndex));
        engine::ui::ClickListener::Get(*item)->on_click = {this,
                                                           &QxServerSelectPanel::OnClickServerItem};
    }
    return item;
}

engine::SceneObject* QxServerSelectPanel::CreateServerItem(
    const protocol::ServerItem& serverItemInfo, engine::SceneObject* parent, glm::vec3 pos,
    bool isSelected) {
    engine::SceneObject* item = core::QxUtils::InstantiateGo(m_serverItemPref.Get(), parent);
    if (item == nullptr) {
        return nullptr;
    }
    item->transform().SetLocalPosition(pos);
    UpdateServerItem(item, serverItemInfo, isSelected);
    return item;
}

void QxServerSelectPanel::UpdateServerItem(engine::SceneObject* serverItem,
                                           const protocol::ServerItem& serverItemInfo,
                                           bool isSelected) {
    if (serverItem == nullptr) {
        return;
    }
    engine::SceneObject& item = *serverItem;
    auto* name = core::PartOf<engine::ui::Label>(item, kNameLabel).Get();
    if (name != nullptr) {
        name->SetText(serverItemInfo.srvName().value_or(""));
    }
    if (auto* state = core::PartOf<engine::ui::Sprite>(item, kStateSprite).Get()) {
        state->ResetOriginAtlas();
        if (const StateLook* look = LookOf(serverItemInfo.state())) {
            state->SetSpriteName(look->sprite);
            // The colour belongs to the label, not to the state sprite, so it is set only if the
            // item has a name label; MarkChanged tells the label of the direct field write.
            if (name != nullptr) {
                name->effect_color = look->nameEffect;
                name->MarkChanged();
            }
            if (look->gray) {
                state->SetGray();
            }
        } else {
            // An unknown state is only logged; the item keeps its place in the list, with its name
            // and mark set as usual.
            core::QxDebugger::LogError("错误的服务器状态: " +
                                       std::to_string(serverItemInfo.state()));
        }
    }
    if (auto* mark = core::PartOf<engine::ui::Sprite>(item, kSelectSprite).Get()) {
        mark->SetEnabled(isSelected);
    }
}

void QxServerSelectPanel::OnClickServerItem(engine::SceneObject& go) {
    const int index = core::parse::Int(go.name());
    if (index < 0 || index >= static_cast<int>(m_currZoneServerList.size())) {
        return;
    }
    // The index serves cells built later, while MarkOnly corrects those that already exist; both
    // are needed for a consistent mark while scrolling.
    m_currSelectedItemIdx = index;
    if (engine::SceneObject* view = m_endlessView.Get()) {
        MarkOnly(*view, go.name());
    }
    m_selectedServerInfo = m_currZoneServerList[static_cast<size_t>(index)];
}

// Compares server ids, not pointers, so a chosen server that came from a different list object is
// still found. The first match wins.
int QxServerSelectPanel::PositionOfSelected() const {
    if (!m_selectedServerInfo) {
        return -1;
    }
    for (size_t i = 0; i < m_currZoneServerList.size(); ++i) {
        if (m_currZoneServerList[i] != nullptr &&
            m_currZoneServerList[i]->srvId() == m_selectedServerInfo->srvId()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace net
