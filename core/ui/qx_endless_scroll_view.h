#pragma once

#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Resources;
class SceneObject;
namespace ui {
class Label;
class Panel;
class WrapContent;
}  // namespace ui
}  // namespace engine

namespace core {

// A recycling scroll list of rows and columns over the toolkit's wrap-content list: only
// m_maxRowShow + 1 row objects exist; each row shown is refilled by the caller's cell builder
// with the cells of its line. Made from the resource "CommonWindows/EndlessScrollView".
// Main thread only.
class QxEndlessScrollView : public engine::Component {
  public:
    static constexpr const char* kResourcePath = "CommonWindows/EndlessScrollView";

    // Builds or refreshes one cell: (row object, wrapIndex, realIndex, subItemIndex,
    // subItemPos) -> the cell's object, or nullptr when none could be made.
    using OnSubItemUpdate =
        std::function<engine::SceneObject*(engine::SceneObject* go, int wrapIndex, int realIndex,
                                           int subItemIndex, glm::vec3 subItemPos)>;

    // The list description, made by the caller.
    struct Info {
        int m_maxSubItem = 0;
        int m_maxColShow = 0;
        int m_maxRowShow = 0;
        int m_itemHeight = 0;
        int m_subItemWidth = 0;
        glm::vec4 m_clipRegion{0.0f};  // x, y, width, height
        OnSubItemUpdate m_onSubItemUpate;
        int m_uiPanelDepth = 1;
        bool m_needDestroySubItem = true;
    };

    engine::Handle<engine::ui::WrapContent> m_wrapContent;
    engine::Handle<engine::ui::Label> m_emptyLabelForDrag;
    engine::Handle<engine::ui::Label> m_emptyLabelForFill;
    engine::Handle<engine::ui::Panel> m_uiPanel;
    int m_maxLine = 1;
    int m_currLine = 0;
    bool m_isFirstCreate = true;
    std::optional<Info> m_info;

    // Clones the list resource under `parent` at the local position and scale, shows `info`
    // and keeps the rows' positions when the list sorts them. Returns the clone (owned by the
    // scene) or nullptr when the resource is missing. `resources` nullptr: the global folder.
    static engine::SceneObject* Create(const Info& info, engine::SceneObject* parent,
                                       glm::vec3 localPosition, glm::vec3 localScale,
                                       engine::Resources* resources = nullptr);

    // Init, then m_maxRowShow + 1 empty rows named "1", "2", ... placed m_itemHeight apart.
    void Show(const Info& info);
    // Lays the list out from `info` (see the class comment for what each field drives).
    void Init(const Info& info);
    // Refills every row for `subItemMount` cells from `startLine` (negative: the current top),
    // moving rows and the panel back to that line when `resetClipOffset`.
    void Refresh(int subItemMount, int startLine, bool resetClipOffset,
                 const std::optional<Info>& newInfo = std::nullopt);
    // The wrap-content list's item hook: refills one row with the cells of line -realIndex.
    void OnItemUpdate(engine::SceneObject* go, int wrapIndex, int realIndex);

  private:
    void Awake() override;
};

}  // namespace core
