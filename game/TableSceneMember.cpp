// The table scene's member features: the QR panel with its code painted into a BMP in memory,
// the member privilege panel, the member notices and the marquee that scrolls them, and the
// seat's member flag of 211440.
#include "game/TableScene.h"

#include <algorithm>

#include "engine/core/ApplyKinds.h"
#include "engine/core/CanvasEntity.h"
#include "engine/core/EngineMemory.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/resources/EngineUtil.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextRenderer.h"
#include "engine/resources/image/ImageDecoder.h"
#include "framework/GameRecords.h"
#include "framework/WebAddress.h"
#include "game/CardApp.h"
#include "game/Chairs.h"
#include "game/ChatView.h"
#include "game/MainFrame.h"
#include "game/MemberPrivileges.h"
#include "game/QrImage.h"
#include "game/SeatPanel.h"
#include "net/NetBuffer.h"
#include "net/NetLog.h"
#include "platform/base/Gbk.h"

using namespace vinq::game;

namespace {

// Magenta reads the same in RGB and BGR byte order. It is both the colour handed to the canvases
// and the transparent colour given to the generated QR image.
constexpr COLORREF NO_TINT = 0xFF00FF;
constexpr uint32_t BUTTON_DRAW_FLAGS = 4;
constexpr int PANEL_LINK = 0x1C06F;
constexpr int QR_PANEL_WIDTH = 190;
constexpr int QR_PANEL_HEIGHT = 265;
constexpr int QR_PANEL_Z = 99999;
// The white well of the panel's background (its own pixels), where the code stands with the
// quiet zone of four modules that a reader needs around it.
constexpr int QR_WELL_LEFT = 32;
constexpr int QR_WELL_TOP = 58;
constexpr int QR_WELL_SIZE = 116;
constexpr int QR_QUIET_MODULES = 4;
constexpr DWORD GENERATED_FLAGS = 16;
constexpr char kQrImageKey[] = "QRCode_Image.imge";
constexpr int MEMBER_PANEL_Z = 99999;
constexpr int MARQUEE_Z = 20000;
// At 3 pixels every 100 ms the scroll passes 700 after 234 steps, about 23.4 seconds. That leaves
// some 16 seconds for the fade before the 40-second interval is over, so keep these four values in
// step.
constexpr int MARQUEE_LIMIT = 700;
constexpr int MARQUEE_SPEED = 3;
constexpr int MARQUEE_STEP_MS = 100;
constexpr int MARQUEE_INTERVAL_MS = 40000;
constexpr double MARQUEE_FADE_STEP = -0.01;
// The size is in bytes, and a Chinese character in GBK takes two of them.
constexpr int SCROLL_TEXT_FIELD = 100;
// The scroll's words: how far it goes, hundredths of a pixel a step, how far it went.
constexpr int WORD_SCROLL_LIMIT = 1;
constexpr int WORD_SCROLL_SPEED = 2;
constexpr int WORD_SCROLL_POSITION = 3;

// dx and dy count from the panel's centre, so the upper right corner has a positive dx and a
// negative dy. The link ties the button to the panel, so callers place it once.
ImageButton* LinkedButton(TableScene* scene, Entity* panel, const char* image, unsigned id, int dx, int dy)
{
    ImageButton* button = scene->CreateButton(image, id, "", BUTTON_DRAW_FLAGS);
    button->MoveTo(panel->GetX() + dx, panel->GetY() + dy);
    scene->LinkChild(panel, button->GetImageEntity(), PANEL_LINK);
    return button;
}

} // namespace

// Paints the text as a BMP in memory, decodes it and registers the result under a fixed key, by
// which CreateQrPanel then looks it up. Returns the image id, or 0 when nothing was painted or the
// decoded size is wrong.
int TableScene::BuildQrImage(const char* text)
{
    CNetBuffer file;
    const int modules = PaintQrBmp(text, &file);
    if (!modules)
        return 0;
    // This function owns the image until RegisterGenerated takes it, so a return before that point
    // has to free it.
    auto* image = new ImageData;
    image->transparent = NO_TINT;
    image->flags = vinq::res::IMAGE_TRANSPARENT;
    ImageDecoder().Decode(file.GetAt(0), file.GetLength(), ".bmp", image);
    // The decoder answers 1 for data it could not read: the size says whether it did.
    const int side = modules * QR_MODULE_PIXELS;
    if (image->width != side || image->height != side) {
        FreeImageData(image);
        return 0;
    }
    const int id = ResourceManager::Instance()->RegisterGenerated(
        kQrImageKey, GENERATED_FLAGS, static_cast<DWORD>(HashRS(".imge")), static_cast<DWORD>(HashRS(".pps")), image);
    image->id = static_cast<uint32_t>(id);
    return id;
}

// Can be called for each new offer: the first builds the button, panel and image, later ones
// repaint the code and place everything again. CreateMarquee must have run before, because it sets
// m_memberFeaturesLive.
void TableScene::CreateQrPanel(const QrOffer& offer)
{
    // Outside the scene's life there is nothing to build the panel on.
    if (offer.offered && m_memberFeaturesLive) {
        if (!m_qrPanel) {
            m_qrButton = CreateButton("手机二维码_按钮", ID_QR_TOGGLE, "", BUTTON_DRAW_FLAGS);
            m_qrPanel = CreateCanvas(4, 0, 0, QR_PANEL_WIDTH, QR_PANEL_HEIGHT, NO_TINT);
            m_qrPanel->SetLayer(QR_PANEL_Z);
            LinkedButton(this, m_qrPanel, "手机二维码_关闭", ID_QR_CLOSE, 73, -118);
            LinkedButton(this, m_qrPanel, "手机二维码_前去官网", ID_QR_WEB, 35, 95);
            const ImageRef back = GetImageFrame("手机二维码_背景", 0);
            m_qrPanel->DrawImage(0, 0, back, back.width, back.height, 0.0, 1.0, NO_TINT);
        }
        BuildQrImage(offer.text);
        // A later offer's code replaced the image in place; the entity takes its new size.
        const ImageRef code = GetImageFrame("QRCode_Image", 0);
        if (!m_qrImage) {
            // CreateImage takes a centre point: 32 + 58 = 90 pixels from the panel's left edge and
            // 58 + 58 = 116 from its top, the middle of the well.
            m_qrImage = CreateImage(4, m_qrPanel->GetLeft() + QR_WELL_LEFT + QR_WELL_SIZE / 2,
                m_qrPanel->GetTop() + QR_WELL_TOP + QR_WELL_SIZE / 2, code);
            m_qrImage->SetLayer(QR_PANEL_Z + 1);
            LinkChild(m_qrPanel, m_qrImage, PANEL_LINK);
        } else {
            m_qrImage->SetImage(code, NO_TINT);
        }
        // The module count is recovered from the image's width, and at least 1 keeps the size
        // above zero. With 25 modules the side is 115 * 25 / 33 = 87 pixels, which leaves 14.5 on
        // each side of the well, just over four modules of about 3.5.
        const int modules = std::max(1, code.width / QR_MODULE_PIXELS);
        // A pixel of the well is kept for the rounding of the two margins.
        const int side = (QR_WELL_SIZE - 1) * modules / (modules + 2 * QR_QUIET_MODULES);
        m_qrImage->SetSize(side, side);
        m_qrImage->Commit();
        // On a 1024 by 768 screen the button stands at 974, 688 and the panel's centre at 859,
        // 548. The panel then ends 20 pixels left of the button's centre and about 8 above it.
        const int x = GetScreenWidth() - 50;
        const int y = GetScreenHeight() - 80;
        m_qrButton->Show();
        m_qrButton->MoveTo(x, y);
        m_qrPanel->MoveTo(x - 115, y - 140);
        m_qrPanel->Commit();
    }
    // The site is kept even when no code is offered or the panel could not be built, since
    // OpenQrSite needs nothing else.
    if (offer.hasSite)
        m_qrSite = offer.site;
}

void TableScene::ToggleQrPanel()
{
    if (!m_qrPanel)
        return;
    const int shown = !m_qrPanel->IsVisible();
    ShowEntity(m_qrPanel, shown);
    if (shown)
        NetLogPrint("QR panel shown");
}

void TableScene::HideQrPanel()
{
    if (m_qrPanel)
        ShowEntity(m_qrPanel, 0);
}

void TableScene::OpenQrSite()
{
    if (!m_qrSite.IsEmpty())
        vinq::framework::OpenInBrowser(m_qrSite);
}

// The panel is built and its text drawn on the first call; later calls just move and show it. The
// privilege lines therefore keep the switch values read at that first call.
void TableScene::ShowMemberPanel(int chair)
{
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    if (!m_memberPanel) {
        const ImageRef back = GetImageFrame("会员底框", 0);
        m_memberPanel = CreateCanvas(4, 0, 0, back.width, back.height, NO_TINT);
        m_memberPanel->SetLayer(MEMBER_PANEL_Z);
        m_memberPanel->DrawImage(0, 0, back, back.width, back.height, 0.0, 1.0, NO_TINT);
        const int pw = m_memberPanel->GetWidth();
        const int ph = m_memberPanel->GetHeight();
        LinkedButton(this, m_memberPanel, "手机二维码_关闭", ID_MEMBER_PANEL_CLOSE, pw / 2 - 28, 25 - ph / 2);
        LinkedButton(this, m_memberPanel, "成为会员", ID_BECOME_MEMBER, 0, ph / 2 - 30);
        m_memberPanel->SetFont(16, 400, "宋体");
        m_memberPanel->SetTextColor(0xFFFFFF);
        m_memberPanel->DrawText(POINT { 30, 30 }, "Zorv会员掼蛋特权:");
        const CCardTableData* table = GetTableData();
        // MemberPrivilegeLines receives a plain array, so the order of the switches here carries
        // their meaning.
        const int switches[MEMBER_SWITCH_COUNT] = { table->GetMemberSwitch(MEMBER_SWITCH_DOUBLE_SCORE),
            table->GetMemberSwitch(MEMBER_SWITCH_REDUCED_LOSS), table->GetMemberSwitch(MEMBER_SWITCH_DAILY_POINTS) };
        for (const MemberPrivilegeLine& line : MemberPrivilegeLines(switches))
            m_memberPanel->DrawText(POINT { line.x, line.y }, line.text);
    }
    // Indexed by view: bottom, left, top, right. At 1024 by 768 these are 312, 648; 136, 204; 312,
    // 120; and 888, 564.
    const POINT places[4] = { { w / 2 - 200, h - 120 }, { 136, h / 2 - 180 }, { w / 2 - 200, 120 },
        { w - 136, h / 2 + 180 } };
    const int view = ChairToView(chair);
    // A chair without a valid view leaves the panel where it stands, but it is still shown.
    if (view >= 0 && view < 4)
        m_memberPanel->MoveTo(places[view].x, places[view].y);
    m_memberPanel->Show();
    m_memberPanel->Commit();
    NetLogPrint("member panel shown beside view %d", view);
}

void TableScene::HideMemberPanel()
{
    if (!m_memberPanel)
        return;
    ShowEntity(m_memberPanel, 0);
    NetLogPrint("member panel hidden");
}

// Keeps one notice waiting for RunMarquee. The sign of the amount picks the wording, and a zero
// amount leaves the text empty.
void TableScene::OnMemberNotice(const MemberNotice& notice)
{
    CString text;
    const CString name = vinq::framework::FieldText(notice.szName);
    // The loss is widened before its sign is turned, because the lowest 32-bit value, -2147483648,
    // has no positive counterpart in an int.
    if (notice.nAmount > 0)
        text.Format("%s发动会员“双倍积分”功能，额外增加%d积分，嗨翻全场！", static_cast<LPCSTR>(name), notice.nAmount);
    else if (notice.nAmount < 0)
        text.Format("%s发动会员“护身符”功能，免扣%lld积分，真是坚不可摧！", static_cast<LPCSTR>(name),
            -static_cast<long long>(notice.nAmount));
    // The player's own notice replaces whatever is waiting, while another player's is dropped if
    // one already waits. If A's notice waits and B's arrives, A's stays; the player's own then
    // takes its place.
    if (notice.nUserId == App().GetUserId()) {
        m_ownNoticePending = 1;
    } else if (m_noticePending || m_ownNoticePending) {
        return;
    }
    m_noticeText = text;
    m_noticePending = 1;
    m_lastNotice = notice;
}

void TableScene::OnSeatMemberChanged(int chair)
{
    CCardApp& app = App();
    // Before CreateMarquee has run, the seat panel is left alone, but the rank request below can
    // still go out.
    if (SeatPanel* panel = m_memberFeaturesLive ? GetSeatPanel(chair) : nullptr) {
        const int member = app.IsChairMember(chair);
        panel->SetMemberFlag(member);
        if (member)
            panel->ShowMemberBadge();
        else
            panel->HideMemberBadge();
    }
    // Whoever's membership changed, a member playing asks again; a looker by his own record.
    if (app.IsPlayerMember(app.GetUserId()) && app.IsGamePlaying())
        app.GetConnection()->SendRankRequest();
}

// Builds the bar once, hidden, and opens the member features for the rest of the scene. Text and
// button are linked to the bar, so they are placed from its position here.
void TableScene::CreateMarquee()
{
    m_memberFeaturesLive = 1;
    m_marqueeBar = CreateImage(4, PARKED, PARKED, GetImageFrame("滚动栏", 0));
    m_marqueeBar->SetLayer(MARQUEE_Z);
    const int w = m_marqueeBar->GetWidth();
    const int h = m_marqueeBar->GetHeight();
    // The text canvas is 12 pixels narrower than the bar, 6 on each side. For a bar 512 wide, its
    // centre lies 250 + 6 = 256 from the left edge, the bar's own middle.
    m_marqueeText = CreateCanvas(4, m_marqueeBar->GetLeft() + (w - 12) / 2 + 6, m_marqueeBar->GetY() - 3, w - 12, h,
        NO_TINT);
    m_marqueeText->SetLayer(MARQUEE_Z + 1);
    m_marqueeText->SetFont(13, 400, "宋体");
    m_marqueeText->SetTextColor(0xFFFFFF);
    m_marqueeText->DrawText(POINT { 0, 0 }, "");
    LinkChild(m_marqueeBar, m_marqueeText, PANEL_LINK);
    m_marqueeButton = CreateButton("成为会员", ID_BECOME_MEMBER, "", BUTTON_DRAW_FLAGS);
    m_marqueeButton->MoveTo(m_marqueeBar->GetX() + w / 2 + 38, m_marqueeBar->GetY());
    LinkChild(m_marqueeBar, m_marqueeButton->GetImageEntity(), PANEL_LINK);
    m_marqueeBar->Hide();
    m_marqueeBar->Commit();
    ApplyRepeatEvent(MARQUEE_INTERVAL_MS, ID_MARQUEE, nullptr, 0, static_cast<unsigned>(-1), 0);
}

// Takes the waiting notice, scrolls it, then fades the bar out, and passes the same record to the
// chat. With nothing waiting it hides the bar.
void TableScene::RunMarquee()
{
    if (!m_marqueeBar)
        return;
    if (!m_noticePending) {
        ShowEntity(m_marqueeBar, 0);
        return;
    }
    m_marqueeText->Clear();
    // The last run's fade took both opacities down to 0, so without this reset the next notice
    // would scroll unseen.
    m_marqueeBar->SetOpacity(1.0);
    m_marqueeButton->SetOpacity(1.0);
    m_marqueeButton->Show();
    // The applies made up to EndEvent form one timeline. EventThen puts the two fades behind the
    // scroll, which ends when MarqueeScrollStep returns 1.
    const unsigned timeline = BeginEvent();
    ScrollText(m_marqueeText, 0, MARQUEE_LIMIT, m_noticeText, MARQUEE_SPEED, MARQUEE_STEP_MS, 0, nullptr, 0);
    EventThen();
    ApplyFade(m_marqueeBar, MARQUEE_FADE_STEP, 0.0, 0, 0, 0, nullptr, 0, 0);
    ApplyFade(m_marqueeButton->GetImageEntity(), MARQUEE_FADE_STEP, 0.0, 0, 0, 0, nullptr, 0, 0);
    EndEvent();
    PlayEvent(timeline);
    ShowEntity(m_marqueeBar, 1);
    NetLogPrint("marquee scrolls the notice of user %d", m_lastNotice.nUserId);
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (auto* chat = frame ? dynamic_cast<CChatView*>(frame->GetChatView()) : nullptr)
        chat->ShowMemberFeature(reinterpret_cast<const BYTE*>(&m_lastNotice), static_cast<int>(sizeof m_lastNotice));
    // Cleared as the scroll starts, not when it ends, so a notice that arrives meanwhile is kept
    // for the next run.
    m_noticePending = 0;
    m_ownNoticePending = 0;
}

// Returns the id of the queued apply, or 0 if there is no canvas or the queue refused it. An
// interval of 0 or less means one step per frame interval.
unsigned TableScene::ScrollText(CanvasEntity* canvas, unsigned chainId, int limit, const char* text, int speed,
    int interval, unsigned code, void* data, int target)
{
    if (!canvas)
        return 0;
    // A scroll that starts at once replaces what runs on the canvas; a chained one must not cancel
    // the apply it waits for.
    if (chainId == 0)
        CancelEntityApplies(canvas->GetId(), 3, 1);
    ApplyDesc desc;
    ObjectManager::InitApplyDesc(
        &desc, interval > 0 ? static_cast<unsigned>(interval) : GetFrameInterval(), code, data, target);
    desc.Word(WORD_SCROLL_LIMIT) = limit;
    // Stored in hundredths: a speed of 3 becomes 300, and the step divides it back to 3 pixels.
    desc.Word(WORD_SCROLL_SPEED) = speed * 100;
    desc.Word(WORD_SCROLL_POSITION) = 0;
    // The scroll outlives this call, and m_noticeText may be replaced while it runs, so the apply
    // gets its own copy.
    char* copy = static_cast<char*>(vinq::core::NewEngineBlock(SCROLL_TEXT_FIELD));
    GbkCopyField(copy, SCROLL_TEXT_FIELD, text ? text : "");
    desc.data = copy;
    desc.ownsData = 1;
    const unsigned id = chainId != 0
        ? GetObjectManager().QueueApplyDesc(canvas->GetId(), desc, MarqueeScrollStep, chainId, 0, 0, vinq::core::APPLY_LEVEL)
        : GetObjectManager().QueueApply(canvas->GetId(), desc, MarqueeScrollStep, 0, 0, 0, vinq::core::APPLY_LEVEL);
    // A refused apply never took over the copy, so it is freed here.
    if (!id)
        vinq::core::FreeEngineBlock(copy);
    return id;
}

// Draws one step of the scroll. Returning 1 ends the apply and 0 asks for another step. The kind
// is checked first because the cast to CanvasEntity below is unchecked.
int TableScene::MarqueeScrollStep(Entity* target, ApplyDesc* apply, ObjectManager*, unsigned)
{
    if (!target || target->GetKind() != vinq::gfx::CONTENT_BUFFER)
        return 1;
    int& position = apply->Word(WORD_SCROLL_POSITION);
    // Tested before moving, so the last line drawn may lie past the limit: from 699 it still moves
    // on to 702, and the next call ends the scroll.
    if (position >= apply->Word(WORD_SCROLL_LIMIT))
        return 1;
    position += apply->Word(WORD_SCROLL_SPEED) / 100;
    auto* canvas = static_cast<CanvasEntity*>(target);
    canvas->Clear();
    // The line is centred on the canvas's middle: a line whose top stood there would not fit
    // a bar as low as the font is high twice, and would show nothing.
    const TextStyle* style = canvas->GetTextStyle();
    const int size = style ? style->size : 0;
    // A canvas 20 high with a font of 13 gives a top of 3; one lower than the font gives 0.
    const int top = std::max(0, (canvas->GetHeight() - size) / 2);
    canvas->DrawText(POINT { canvas->GetWidth() - position, top }, static_cast<const char*>(apply->data));
    return 0;
}

// The pointer is just compared with the scene's own panels and not read through, so an unknown one
// opens nothing.
int TableScene::OnMemberBadge(void* data)
{
    for (SeatPanel* panel : m_seatPanels)
        if (panel && panel == data)
            ShowMemberPanel(panel->GetChair());
    return 0;
}
