#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/events/callback.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class SceneObject;
namespace ui {
class Grid;
class Toggle;
}  // namespace ui
}  // namespace engine

namespace protocol {
class ServerItem;
class ServerSection;
}  // namespace protocol

namespace net {

// The login window's server choice: the zones of a server list as a row of exclusive toggles,
// the servers of the zone shown in a recycled scrolling list of three columns, and the server
// chosen when the panel opened in a fixed item at the top. A tap on a server marks it; confirm
// hands the marked server back through the callback, unless it is under maintenance (then a
// dialog shows its text and the panel stays). The mark follows the server: in another zone it
// marks the same server or none. Its parts are the children BackBtn, ConfirmBtn, ServerItem
// (the template of a server item: NameLabel, StateSprite, SelectSprite), ZoneItem (the template
// of a zone toggle, a label below it), ZoneGrid and TopSet/CurrServerLabel, found when it wakes.
// A component on an object of the login window's layout; main thread only.
class QxServerSelectPanel : public engine::Component {
  public:
    using ServerPtr = std::shared_ptr<protocol::ServerItem>;
    using ServerList = std::vector<ServerPtr>;
    using SectionList = std::vector<std::shared_ptr<protocol::ServerSection>>;

    // The list's layout: three columns of 246 units, three rows of 80 shown, clipped to
    // 780 x 246, under the panel at (115, -70); the top item at (115, -46) under its holder.
    static constexpr int kColumns = 3;
    static constexpr int kRows = 3;
    static constexpr int kItemHeight = 80;
    static constexpr int kItemWidth = 246;
    static constexpr int kListDepth = 12;
    static constexpr glm::vec3 kListPosition{115, -70, 0};
    static constexpr glm::vec3 kTopItemPosition{115, -46, 0};
    // Up to this many servers in the whole list, a zone's list may be dragged even when it fits.
    static constexpr size_t kDragAlwaysUpTo = 5;

    engine::Handle<engine::SceneObject> m_backBtn;
    engine::Handle<engine::SceneObject> m_confirmBtn;
    engine::Handle<engine::SceneObject> m_serverItemPref;
    engine::Handle<engine::SceneObject> m_zoneItemPref;
    engine::Handle<engine::ui::Grid> m_zoneItemGrid;

    // Fills and shows the panel: stores the lists, the server chosen so far and the callback,
    // rebuilds the zone toggles (the first zone on, which builds its list), marks the chosen
    // server when it is in the first zone and shows it in the top item (made at the first show
    // with a chosen server, then refilled; hidden while no server is chosen).
    void ShowPanel(ServerList serverInfoList, SectionList sectionList, ServerPtr selectedServerInfo,
                   core::Callback<ServerPtr> confirmCallback);
    // Click handler of the back button: hides the panel, handing nothing back.
    void HidePanel(engine::SceneObject& go);
    // Click handler of the confirm button (see the class comment); with no server chosen it only
    // hides the panel.
    void OnSelectServerEvent(engine::SceneObject& go);
    // Change handler of a zone toggle: when the panel is enabled and the toggle is now on, the
    // list of the zone named by the toggle's object (a zone's id in decimal) is built; a name
    // that is no listed zone does nothing.
    void OnZoneItemToggleEvent(engine::ui::Toggle& toggle);
    // Replaces the scrolling list with the servers of zone `zoneId`, in list order.
    void CreateServerItemList(int zoneId);
    // The list's cell builder: a server item for zone server `subItemIndex` under the row `go`
    // at `subItemPos`, named by that index; nullptr for an index outside the zone.
    engine::SceneObject* OnUpdateEndlessItem(engine::SceneObject* go, int wrapIndex, int realIndex,
                                             int subItemIndex, glm::vec3 subItemPos);
    // A new active copy of the server item template under `parent` at `pos`, filled.
    engine::SceneObject* CreateServerItem(const protocol::ServerItem& serverItemInfo,
                                          engine::SceneObject* parent, glm::vec3 pos,
                                          bool isSelected);
    // Fills a server item: its name, its state's sprite, name effect colour and grey (a state
    // outside 1..4 leaves them as they were), and the mark. Nothing for a null item.
    static void UpdateServerItem(engine::SceneObject* serverItem,
                                 const protocol::ServerItem& serverItemInfo, bool isSelected);
    // Click handler of a server item in the list: it carries the mark and is chosen.
    void OnClickServerItem(engine::SceneObject& go);

    // What the panel shows, as a player would see it.
    const ServerPtr& selectedServer() const { return m_selectedServerInfo; }
    int selectedIndex() const { return m_currSelectedItemIdx; }
    const ServerList& currentZoneServers() const { return m_currZoneServerList; }
    engine::SceneObject* endlessView() const { return m_endlessView.Get(); }
    engine::SceneObject* currentServerItem() const { return m_currServerItem.Get(); }

  private:
    void Awake() override;
    // The position of the chosen server in the zone shown, or -1.
    int PositionOfSelected() const;

    engine::Handle<engine::SceneObject> m_currServerItem;
    core::Callback<ServerPtr> m_onSelectCallback;
    ServerList m_serverInfoList;
    SectionList m_sectionInfoList;
    ServerList m_currZoneServerList;
    ServerPtr m_selectedServerInfo;
    int m_currSelectedItemIdx = 0;
    engine::Handle<engine::SceneObject> m_endlessView;
};

}  // namespace net
