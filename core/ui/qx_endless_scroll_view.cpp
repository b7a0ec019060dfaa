/*
 * Shows a long list with a few row objects that the wrap-content list reuses. Create clones the
 * resource and calls Show, which runs Init for the layout and then makes the rows. From then on
 * the wrap list calls OnItemUpdate for a row with its real index, and Refresh calls it directly
 * for each row. Real indices count down from 0, so line n has index -n; m_info, m_maxLine and
 * m_currLine carry the state between these calls.
 */
#include "core/ui/qx_endless_scroll_view.h"

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/templates/resources.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget_collider.h"
#include "engine/ui/wrap_content.h"

namespace core {

namespace {

// Fills `field` with the first T found under the named child, or under `root` itself when `child`
// is null. A missing child leaves the field unset, so users of these handles check them for null.
template <class T>
void FindIfUnset(engine::Handle<T>& field, engine::SceneObject& root, const char* child) {
    if (field.Get() != nullptr) {
        return;
    }
    engine::SceneObject* o = child != nullptr ? root.FindChild(child) : &root;
    if (o != nullptr) {
        field = engine::HandleOf(o->GetComponentInChildren<T>(true));
    }
}

}  // namespace

void QxEndlessScrollView::Awake() {
    // The resource names its parts; fields set directly take precedence.
    FindIfUnset(m_uiPanel, object(), nullptr);
    FindIfUnset(m_wrapContent, object(), nullptr);
    FindIfUnset(m_emptyLabelForDrag, object(), "DragLabel");
    FindIfUnset(m_emptyLabelForFill, object(), "FillLabel");
    // Comes after the lookups because it needs both the label and the panel; it points the label's
    // drag forwarder at the scroll view on the panel's object.
    if (engine::ui::Label* drag = m_emptyLabelForDrag.Get()) {
        auto* forward = drag->object().GetComponent<engine::ui::DragScrollView>();
        engine::ui::Panel* panel = m_uiPanel.Get();
        if (forward != nullptr && panel != nullptr) {
            forward->scroll_view =
                engine::HandleOf(panel->object().GetComponent<engine::ui::ScrollView>());
        }
    }
}

engine::SceneObject* QxEndlessScrollView::Create(const Info& info, engine::SceneObject* parent,
                                                 glm::vec3 localPosition, glm::vec3 localScale,
                                                 engine::Resources* resources) {
    engine::Scene* scene = parent != nullptr ? &parent->scene() : engine::Scene::Current();
    if (scene == nullptr) {
        return nullptr;
    }
    engine::Resources& folder = resources != nullptr ? *resources : engine::Resources::Global();
    engine::SceneObject* clone = folder.Instantiate(kResourcePath, *scene, parent);
    if (clone == nullptr) {
        return nullptr;
    }
    clone->transform().SetLocalPosition(localPosition);
    clone->transform().SetLocalScale(localScale);
    auto* view = clone->GetComponent<QxEndlessScrollView>();
    if (view == nullptr) {
        engine::log::Error(std::string(kResourcePath) + " has no QxEndlessScrollView");
        // A clone without the component is still returned, but with no rows or layout.
        return clone;
    }
    view->Show(info);
    if (engine::ui::WrapContent* wrap = view->m_wrapContent.Get()) {
        wrap->m_dontResetChildPos = true;
    }
    return clone;
}

void QxEndlessScrollView::Show(const Info& info) {
    // Init comes first so that the wrap list has its limits and item hook before it gets rows.
    Init(info);
    engine::ui::WrapContent* wrap = m_wrapContent.Get();
    if (wrap == nullptr) {
        return;
    }
    // One row more than m_maxRowShow covers the view while the top row is partly scrolled out: 5
    // visible rows need 6 objects.
    for (int i = 0; i <= info.m_maxRowShow; ++i) {
        engine::SceneObject* row = scene().CreateObject(std::to_string(i + 1), &wrap->object());
        row->transform().SetLocalPosition(
            {0, static_cast<float>(i) * static_cast<float>(info.m_itemHeight), 0});
    }
}

void QxEndlessScrollView::Init(const Info& info) {
    m_info = info;
    int cols = std::max(info.m_maxColShow, 1);
    // Rounds up so that a partly filled last line counts: 10 cells in 3 columns give (10 + 2) / 3
    // = 4 lines. Cells that fit in one row give 1 line, and `cols` is at least 1 to avoid dividing
    // by zero.
    m_maxLine = info.m_maxColShow < info.m_maxSubItem ? (info.m_maxSubItem + cols - 1) / cols : 1;
    float clip_w = info.m_clipRegion.z;
    float clip_h = info.m_clipRegion.w;
    if (engine::ui::WrapContent* wrap = m_wrapContent.Get()) {
        wrap->min_index = 1 - m_maxLine == 0 ? -1 : 1 - m_maxLine;
        wrap->max_index = 0;
        wrap->item_size = info.m_itemHeight;
        wrap->on_initialize_item = {this,
                                    [this](engine::SceneObject& go, int wrapIndex, int realIndex) {
                                        OnItemUpdate(&go, wrapIndex, realIndex);
                                    }};
        // Puts the first cell's centre half a cell in from the left edge and half a row plus 4
        // units below the top edge, for a clip area centred on the origin. A 600 by 400 clip with
        // cells 100 wide and 80 high gives (-250, 156).
        wrap->transform().SetLocalPosition(
            {static_cast<float>(info.m_subItemWidth) * 0.5f - clip_w * 0.5f,
             clip_h * 0.5f - static_cast<float>(info.m_itemHeight) * 0.5f - 4, 0});
    }
    if (engine::ui::Panel* panel = m_uiPanel.Get()) {
        panel->clip_region = info.m_clipRegion;
        panel->depth = info.m_uiPanelDepth;
    }
    float w = static_cast<float>(static_cast<int>(clip_w));
    float h = static_cast<float>(static_cast<int>(clip_h));
    if (engine::ui::Label* drag = m_emptyLabelForDrag.Get()) {
        drag->width = w;
        drag->height = h;
        if (auto* box = drag->object().GetComponent<engine::ui::WidgetCollider>()) {
            box->size = {clip_w, clip_h, 0};
        }
    }
    if (engine::ui::Label* fill = m_emptyLabelForFill.Get()) {
        fill->width = w + 4;
        fill->height = h + 4;
    }
}

void QxEndlessScrollView::OnItemUpdate(engine::SceneObject* go, int wrapIndex, int realIndex) {
    if (go == nullptr || !m_info) {
        return;
    }
    const Info& info = *m_info;
    if (info.m_needDestroySubItem) {
        // Works on a copy, so the loop does not depend on what deactivating or destroying does to
        // the child list.
        std::vector<engine::SceneObject*> old(go->children().begin(), go->children().end());
        for (engine::SceneObject* child : old) {
            child->SetActive(false);  // gone from view now, destroyed at the end of the frame
            scene().Destroy(child);
        }
    }
    int line = -realIndex;
    // This check follows the clearing above, so with m_needDestroySubItem a reused row beyond the
    // last line ends up empty instead of showing old cells.
    if (line < 0 || line >= m_maxLine) {
        return;
    }
    engine::ui::Panel* panel = m_uiPanel.Get();
    // The panel moves up as the list scrolls, so its y over the row height is the top line: 250 /
    // 80 gives 3. An inactive row leaves m_currLine as it was.
    if (go->active_self() && panel != nullptr && info.m_itemHeight != 0) {
        m_currLine = static_cast<int>(panel->transform().local_position().y /
                                      static_cast<float>(info.m_itemHeight));
    }
    int first = line * info.m_maxColShow;
    for (int i = 0; first + i < info.m_maxSubItem && i < info.m_maxColShow; ++i) {
        if (first + i < 0) {
            engine::log::Error("Error, currLineFirstIndex=" + std::to_string(first) +
                               ", count=" + std::to_string(i));
            return;
        }
        if (info.m_onSubItemUpate) {
            engine::SceneObject* cell =
                info.m_onSubItemUpate(go, wrapIndex, realIndex, first + i,
                                      {static_cast<float>(i * info.m_subItemWidth), 0, 0});
            if (cell == nullptr) {
                engine::log::Error("CreateSubItemFailed...");
            } else if (cell->GetComponent<engine::ui::DragScrollView>() == nullptr) {
                cell->AddComponent<engine::ui::DragScrollView>();
            }
        } else {
            engine::log::Error("m_info.m_onSubItemUpate == null");
        }
        if (m_currLine == 0 && m_isFirstCreate) {
            m_isFirstCreate = false;
        }
    }
}

void QxEndlessScrollView::Refresh(int subItemMount, int startLine, bool resetClipOffset,
                                  const std::optional<Info>& newInfo) {
    if (!m_info) {
        return;
    }
    m_info->m_maxSubItem = subItemMount;
    // Must run before `top_for`, which reads the new m_maxLine. When `newInfo` is given it
    // replaces m_info whole, including the cell count set above.
    Init(newInfo ? *newInfo : *m_info);
    const Info& info = *m_info;
    auto top_for = [&](int line) {
        return line + info.m_maxRowShow + 1 < m_maxLine ? line : m_maxLine - info.m_maxRowShow;
    };
    int top = startLine >= 0 ? top_for(startLine) : std::max(top_for(m_currLine), 0);
    engine::ui::WrapContent* wrap = m_wrapContent.Get();
    if (wrap == nullptr) {
        return;
    }
    std::vector<engine::SceneObject*> rows(wrap->object().children().begin(),
                                           wrap->object().children().end());
    for (size_t k = 0; k < rows.size(); ++k) {
        int kk = static_cast<int>(k);
        int realIndex = 0;
        // Row k takes line top + k: with top 10 and height 80, row 0 goes to y -800 with index -10
        // and row 1 to -880 with index -11.
        if (resetClipOffset) {
            rows[k]->transform().SetLocalPosition(
                {0, static_cast<float>((-top - kk) * info.m_itemHeight), 0});
            realIndex = -top - kk;
        } else if (info.m_itemHeight != 0) {
            // Without a reset the rows stay put and the index comes from the position: y -800 at
            // height 80 gives -10.
            realIndex =
                -(-static_cast<int>(rows[k]->transform().local_position().y) / info.m_itemHeight);
        }
        OnItemUpdate(rows[k], kk, realIndex);
    }
    // The clip offset is the opposite of the panel's y, so the visible window stays in place while
    // the content moves: top 10 at height 80 gives 800 and -800.
    if (engine::ui::Panel* panel = m_uiPanel.Get(); panel != nullptr && resetClipOffset) {
        glm::vec3 p = panel->transform().local_position();
        p.y = static_cast<float>(top * info.m_itemHeight);
        panel->transform().SetLocalPosition({p.x, p.y, 0});
        panel->clip_offset = {0, -p.y};
    }
}

}  // namespace core
