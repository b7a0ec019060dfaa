/*
 * Shows one item of goods with its quest rows and exchanges it for a gift-card code over the web
 * API. Open stores the goods and builds the rows. A press on the button sends the request and
 * locks the button; OnExchangeReply either unlocks it or saves the code and opens the code window.
 * Two flags guard the exchange: m_exchangeOpen while a reply is awaited, and m_codeReceived once a
 * code has come.
 */
#include "screens/cashout/redeem_detail_window.h"

#include <string>

#include "core/utils/qx_utils.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/log.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "local_data.h"
#include "platform/http/web_api.h"
#include "screens/cashout/redeem_quest_item.h"
#include "screens/common/screen_widgets.h"
#include "screens/common/web_api_request.h"

namespace screens {

namespace {

using Goods = std::shared_ptr<LocalDataProto::QxLocalRedPacketInfo>;

// A reply code that ReplyOrTip is told to let through, so that OnExchangeReply can show its own
// tip for it.
constexpr int32_t kRedeemed = 206;

}  // namespace

void RedeemDetailWindow::Awake() {
    CloseBtn = ChildOf(object(), "CloseBtn");
    RedeemBtn = ChildOf(object(), "RedeemBtn");
    DetailBtn = ChildOf(object(), "DetailBtn");
    QuestView = PartOf<engine::ui::ScrollView>(object(), "QuestView");
    QuestGrid = PartOf<engine::ui::Grid>(object(), "QuestView/QuestGrid");
    SumLabel = PartOf<engine::ui::Label>(object(), "SumLabel");
    TipsLabel = PartOf<engine::ui::Label>(object(), "TipsLabel");
    RedeemBtnSprite = PartOf<engine::ui::Sprite>(object(), "RedeemBtn");
    RedeemQuestPrefab = ChildOf(object(), "RedeemQuestPrefab");
    OnClick(RedeemBtn.Get(), this, &RedeemDetailWindow::OnRedeemRedPacket);
    OnClick(DetailBtn.Get(), this, &RedeemDetailWindow::OnDetailRedeem);
    OnClick(CloseBtn.Get(), this, &RedeemDetailWindow::OnClickClose);
    // The tips text is itself the tap target; OnClickTips finds out which part of it was hit.
    if (engine::ui::Label* tips = TipsLabel.Get()) {
        OnClick(&tips->object(), this, &RedeemDetailWindow::OnClickTips);
    }
}

void RedeemDetailWindow::Open(const core::QxWindowArgs& args) {
    QxBaseWindow::Open(args);
    engine::ui::Grid* grid = QuestGrid.Get();
    if (grid != nullptr) {
        // Old rows go before the goods are checked, so an opening without goods does not leave the
        // previous quests on show.
        ClearRows(&grid->object());
    }
    const Goods* goods = core::ArgAt<Goods>(args, 0);
    // Copies the shared pointer, so the goods stay alive for the later press and for the reply.
    m_redPacketInfo = goods != nullptr ? *goods : nullptr;
    m_questInfoList.clear();
    if (!m_redPacketInfo) {
        engine::log::Error("cash-out detail window opened without its goods");
        return;
    }
    if (engine::ui::Label* sum = SumLabel.Get()) {
        sum->SetText(core::QxUtils::ToBack(m_redPacketInfo->mTitleContent().value_or("")) +
                     core::QxUtils::GetSymbol());
    }
    m_questInfoList = data::QxLocalGameDataMgr::GetInstance().GetQuestInfoByList(
        m_redPacketInfo->mExchangeCondition());
    if (grid == nullptr) {
        return;
    }
    for (const auto& quest : m_questInfoList) {
        if (engine::SceneObject* row = AddRow(RedeemQuestPrefab.Get(), &grid->object())) {
            if (auto* item = row->GetComponent<RedeemQuestItem>()) {
                item->Init(quest);
            }
        }
    }
    // The grid is laid out once, after the last row, and the scroll position is reset after that,
    // so that it starts from the final layout.
    grid->Reposition();
    if (engine::ui::ScrollView* view = QuestView.Get()) {
        view->ResetPosition();
    }
}

// Look and touch change together: a grey button takes no taps, and a coloured one does.
void RedeemDetailWindow::ResetBtnState(bool isActive) {
    if (engine::ui::Sprite* sprite = RedeemBtnSprite.Get()) {
        if (isActive) {
            sprite->ResetOriginAtlas();
        } else {
            sprite->SetGray();
        }
    }
    SetTouchable(RedeemBtn.Get(), isActive);
}

void RedeemDetailWindow::OnRedeemRedPacket(engine::SceneObject*) {
    // A press is ignored while a request is out, after a code has been received, or without goods;
    // this keeps one opening from exchanging twice.
    if (m_exchangeOpen || m_codeReceived || !m_redPacketInfo) {
        return;
    }
    // When nothing was sent, no reply will come to unlock the button, so the flag and the grey
    // state are set only after a successful send.
    if (!SendWebApi(platform::ExchangePath(m_redPacketInfo->mGoodsId()),
                    {this, &RedeemDetailWindow::OnExchangeReply})) {
        return;
    }
    m_exchangeOpen = true;
    ResetBtnState(false);
}

void RedeemDetailWindow::OnExchangeReply(const platform::WebApiCall& call) {
    // Cleared before the reply is examined, so each outcome below, failure included, ends the
    // wait.
    m_exchangeOpen = false;
    const platform::WebApiReply* reply = ReplyOrTip(call, {kRedeemed});
    // Stays empty unless a usable code arrives. A null reply leaves it empty, 206 shows its tip
    // and leaves it empty, and a giftCard that is missing or "" is logged, shown as a bad reply
    // and reset.
    std::optional<std::string> code;
    if (reply != nullptr && reply->code == kRedeemed) {
        ShowTipOf("REDEEMTIPS");
    } else if (reply != nullptr) {
        code = DataText(*reply, "giftCard");
        if (!code || code->empty()) {
            engine::log::Warning("web API: an exchange reply without its gift card");
            ShowTipOf("WEB_BAD_REPLY");
            code.reset();
        }
    }
    // The shared exit of the failed cases: the button works again and the player may retry. On
    // success it is not reached, so the button stays grey.
    if (!code) {
        ResetBtnState(true);
        return;
    }
    data::RedeemNotes notes;
    notes.MallGoodsId = m_redPacketInfo ? m_redPacketInfo->mGoodsId() : 0;
    // Copied, not moved, because the code window below still needs the text.
    notes.RedeemCode = *code;
    notes.TimeStamp = core::QxUtils::GetTimeStamp();
    // Saved before the window opens, so the history already has the code when the player first
    // sees it.
    data::QxLocalDataMgr::GetInstance().AddRedeemNotes(std::move(notes));
    m_codeReceived = true;
    core::QxUIWindowMgr::CreateHighPriorityWindow(core::QxWindowID::E_WINDOW_ID_REDEEM_CODE_WINDOW,
                                                  {*code});
}

void RedeemDetailWindow::OnDetailRedeem(engine::SceneObject*) {
    core::QxUIWindowMgr::CreateHighPriorityWindow(core::QxWindowID::E_WINDOW_ID_REDEEM_NOTES_WINDOW);
}

void RedeemDetailWindow::OnClickTips(engine::SceneObject*) {
    engine::ui::Label* tips = TipsLabel.Get();
    core::QxUIWindowMgr* mgr = core::QxUIWindowMgr::SharedInstance();
    engine::ui::UiCamera* camera = mgr != nullptr ? mgr->camera() : nullptr;
    if (tips == nullptr || camera == nullptr) {
        return;
    }
    // The tap callback carries no position, so the pointer's screen position is taken from the UI
    // camera and converted to world space, where the label looks up the link under it.
    const glm::vec2 touch = camera->pointer_state().position;
    const std::string link = tips->LinkAt(camera->ScreenToWorldPoint({touch.x, touch.y, 0.0f}));
    // A substring match, so the link may carry more text around "RedeemTOS"; a tap elsewhere on
    // the tips opens nothing.
    if (link.find("RedeemTOS") != std::string::npos) {
        core::QxUIWindowMgr::CreateHighPriorityWindow(core::QxWindowID::E_WINDOW_REDEEM_PROTOCOL);
    }
}

void RedeemDetailWindow::OnClickClose(engine::SceneObject*) {
    CloseWindow();
}

}  // namespace screens
