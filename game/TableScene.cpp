// The table scene's hooks: resources, the scene's creation and start, resizing, the brightmote
// effect and the tip box, and its reach into the application's table data.
#include "game/TableScene.h"

#include <cstddef>
#include <cstring>

#include "engine/core/CanvasEntity.h"
#include "engine/core/EngineClock.h"
#include "engine/core/ImageEntity.h"
#include "engine/resources/EngineUtil.h"
#include "engine/resources/ResourceManager.h"
#include "engine/script/ScriptEngine.h"
#include "framework/GameFrameWnd.h"
#include "game/AutoPlayer.h"
#include "game/CardApp.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "game/VoiceNames.h"
#include "platform/user/WinUser.h"

using namespace vinq::game;

namespace {

constexpr COLORREF NO_TINT = 0xFF00FF;

// The packs next to the program, in the order they register.
constexpr const char* kPacks[] = {
    "skins\\Common\\游戏资源包.zvr",
    "skins\\Common\\签到.zvr",
    "skins\\lbFemaleSound.zvr",
    "skins\\lbMaleSound.zvr",
    "skins\\whFemaleSound.zvr",
    "skins\\whMaleSound.zvr",
};

// Shared by the two events OnSceneStarted queues, the restore and the score list, so neither runs
// inside that hook.
constexpr unsigned START_EVENT_DELAY = 30;
constexpr int TABLE_MSG_ENTERED = 19840333;
constexpr int ENTERED_DATA_SIZE = 32;

} // namespace

TableScene::TableScene() = default;
TableScene::~TableScene() = default;

// Dereferenced without a test: the application object must exist before any of the accessors built
// on this are called.
CCardApp& TableScene::App() { return *GetCardApp(); }
int TableScene::OwnChair() { return App().GetChairNo(); }
int TableScene::IsLookingOn() { return App().IsLookOn(); }

void TableScene::OnPrepareResources()
{
    EngineClock::SetMode(vinq::core::CLOCK_PERFORMANCE_COUNTER);
    SetResourceFolder("skins\\Common");
    SetCursor(IDC_ARROW);
}

void TableScene::OnLoadResources()
{
    SetResourceFolder("skins\\Common");
    // The packs go in before the script, the palette and the background are asked for by name
    // below.
    for (const char* pack : kPacks)
        LoadPack(ModulePath(pack).c_str(), TRUE, nullptr);
    LoadResource("游戏脚本", ".script");
    LoadResource("pal", ".quad");
    SetBackgroundImage(GetImageFrame("桌面背景", 0));
}

void TableScene::OnCreateScene()
{
    Log("全局初始化开始!");
    App().GetConnection()->SendTableInfoRequest();
    SetFullScreenPresent(0);
    // The script's globals are set up before any card or button is created; without a script
    // engine this step is skipped.
    if (ScriptEngine* engine = GetScriptEngine())
        engine->Execute("初始化全局变量", "");
    CreateCards();
    CreateButtons();
    CreateSeatPanels();
    CreateClock();
    CreateExtraEntities();
    CreateMarquee();
    CreateCheckInPanel();
    RunMarquee();
    // These inputs come back as control ids through OnGameEvent: the key release (210091) falls in
    // the timed handler's range, the two presses (210022 and 210007) in the button handler's.
    SetMouseState(vinq::core::INPUT_KEY_UP, ID_KEY_RELEASED, 0);
    SetMouseState(vinq::core::INPUT_RIGHT_DOWN, ID_RIGHT_PRESS, 0);
    SetMouseState(vinq::core::INPUT_LEFT_DOWN, ID_LEFT_PRESS, 0);
    m_turnTimerId = static_cast<UINT>(ResourceManager::Instance()->NewId());
    // The anchor must start at -1 here, because the member's declared initial value is 0.
    m_dragAnchor = -1;
    m_clockAtZeroSeconds = 0;
    m_lastClickTick = 0;
    m_rightDrag = 0;
    m_autoPlaySwitches = 0;
    m_autoPlay = 0;
    m_ownTimeouts = 0;
    m_sortType = SORT_BY_POINT;
    m_prevSortType = SORT_BY_POINT;
    m_cardsClickable = 0;
    // A running game is not reset, since OnSceneStarted queues ID_RESTORE_TABLE to rebuild it from
    // the table snapshot.
    if (!IsGameRunning())
        ResetForNewHand();
    SoundPlayer& sound = GetObjectManager().GetSoundPlayer();
    sound.EnableBass();
    // The pieces are joined without a separator after the program's folder, so GetExeDir has to
    // end in a backslash.
    CString folder = App().GetExeDir();
    folder += "sound\\";
    folder += "Common";
    folder += "\\";
    sound.SetSoundDir(folder);
    App().ApplyGameSettings();
    Log("全局初始化结束!");
    m_quickPhrases = QuickPhrasesOf(App().GetGameVariant());
}

// Sorts the arrival into cases. A running game is restored for a looker or once game data has
// come; a player without game data gets the ready handling and announces himself; a looker never
// does either of the latter.
void TableScene::OnSceneStarted()
{
    Log("游戏开始!...");
    // Set first, because OnTableMessage ignores everything until this flag is on.
    m_sceneStarted = 1;
    CCardApp& app = App();
    // Ready marks may have been stored before the start, so the panels catch up with them here.
    for (int chair = 0; chair < CHAIR_COUNT; ++chair)
        if (app.IsSeatTaken(chair) && IsReady(chair))
            m_seatPanels[chair]->ShowReady();
    const int gameData = app.IsGameDataReceived();
    if ((gameData || IsLookingOn()) && IsGameRunning())
        ApplyDelay(START_EVENT_DELAY, ID_RESTORE_TABLE, nullptr, 0, 0);
    // Kept in a variable because it also decides about the entered message after the layout.
    const int seatedWithoutGame = !IsLookingOn() && !gameData;
    if (seatedWithoutGame) {
        if (app.IsTableRequestRoom()) {
            // In these rooms nobody presses start: each taken seat, the own one included, counts
            // as ready and the wait marker replaces the start buttons.
            for (int chair = 0; chair < CHAIR_COUNT; ++chair)
                if (app.IsSeatTaken(chair))
                    SetReady(chair);
            ShowWaitMarker(1);
        } else {
            LayoutStartButtons();
            StartReadyCountdown();
        }
    }
    BringMainWindowToFront();
    OnLayout();
    if (seatedWithoutGame) {
        // The payload is 32 zero bytes; the message code alone carries the meaning.
        const char entered[ENTERED_DATA_SIZE] = {};
        SendTableMessage(TABLE_MSG_ENTERED, sizeof entered, entered);
    }
    ApplyDelay(START_EVENT_DELAY, ID_SCORE_LIST, nullptr, 0, 0);
    // Created at most once per scene. Its callback captures this scene, which is sound because the
    // scene owns the player; the settings are read before the first tick.
    if (AutoPlayer::IsWanted() && !m_autoPlayer) {
        m_autoPlayer = std::make_unique<AutoPlayer>(*this, [this](unsigned code) { PostEvent(code, nullptr, 0, 0); });
        m_autoPlayer->ReadSettings();
        m_autoPlayer->StartTicking();
    }
}

void TableScene::OnShutdown()
{
    // Ticking stops before the features are released, so no tick can act on pieces already
    // forgotten.
    if (m_autoPlayer)
        m_autoPlayer->StopTicking();
    ReleaseMemberFeatures();
    if (App().GetSettings().nMusic)
        GetObjectManager().GetSoundPlayer().CloseMusic();
}

void TableScene::OnResize(CDC* dc, int width, int height)
{
    CreateDeviceBuffer(dc, width, height);
    // The logical size is read back from the device after the buffer was created, not taken from
    // the parameters, so the order of the two calls matters.
    SetLogicalSize(dc, GetDeviceWidth(), GetDeviceHeight(), 0);
}

void TableScene::OnBrightmote()
{
    GetObjectManager().GetSoundPlayer().PlaySoundFile("brightmote.mp3");
    ImageEntity* image = CreateNamedImage(
        4, GetScreenWidth() / 2, GetScreenHeight() / 2, GetImageFrame("brightmote", 0), "brightmote", NO_TINT);
    image->SetOpacity(0.0);
    ShowEntity(image, 1);
    // Everything up to EndEvent is recorded as one timeline and EventThen makes each step wait for
    // the one before: fade in, fade out, destroy. The last step matters because every call creates
    // a new image.
    unsigned timeline = BeginEvent();
    ApplyFade(image, 0.01, 1.3, 0, 0, 0, nullptr, 0, 0);
    EventThen();
    ApplyFade(image, -0.01, 0.0, 0, 0, 0, nullptr, 0, 0);
    EventThen();
    ApplyDestroy(image, 0, 0, 0, nullptr);
    EndEvent();
    PlayEvent(timeline);
}

int TableScene::OnShowTip(void* data)
{
    const char* text = static_cast<const char*>(data);
    if (!m_tipBox || !text)
        return 0;
    // Back to transparent each time, so a tip shown again repeats its fade up to 0.8 instead of
    // starting from the old opacity.
    m_tipBox->SetOpacity(0.0);
    m_tipBox->Show();
    // A new buffer of the text's width: cleared and sized, canvas and entity, in one step.
    m_tipBox->Create(static_cast<int>(strlen(text)) * 15 / 2 + 16, 35, NO_TINT);
    ImageRef frame = GetImageFrame("提示框", 0);
    const InputState* pointer = GetPointerState();
    // Half the frame's height is taken off so that the tip is centred vertically on the pointer;
    // without pointer state it goes to x 0.
    MoveEntity(m_tipBox, pointer ? pointer->x : 0, (pointer ? pointer->y : 0) - frame.height / 2);
    m_tipBox->Commit();
    m_tipBox->DrawImage(0, 0, frame, frame.width, frame.height, 0.0, 1.0, NO_TINT);
    m_tipBox->SetTextColor(0xFF0000);
    m_tipBox->SetFont(15, 400, "宋体");
    // The 8 at the left is half of the 16 added to the canvas width, which allows 7.5 pixels a
    // byte: 10 bytes give 10 * 15 / 2 + 16 = 91, leaving 75 for the text and 8 on either side.
    m_tipBox->DrawText(POINT { 8, 8 }, text);
    ApplyFade(m_tipBox, 0.15, 0.8, 0, 0, 0, nullptr, 0, 0);
    return 0;
}

int TableScene::OnHideTip()
{
    // Hidden, not destroyed, since OnShowTip reuses the same canvas.
    if (m_tipBox)
        ShowEntity(m_tipBox, 0);
    return 1;
}

CGameTableView* TableScene::GetTableView() const
{
    CWnd* main = AfxGetMainWnd();
    // A dynamic_cast of null yields null, so the single test below covers both a missing main
    // window and one of another class.
    auto* frame = dynamic_cast<CGameFrameWnd*>(main);
    return frame ? frame->GetTableView() : nullptr;
}

CCardTableData* TableScene::GetTableData() const { return &App().GetTableData(); }
TableSnapshot* TableScene::GetTableBlock() const { return GetTableData()->GetSnapshot(); }
int32_t* TableScene::GetMemberSwitches() const
{
    // Points into the table data's own buffer, so writes through it change the live switches and
    // it must not outlive that data.
    return reinterpret_cast<int32_t*>(GetTableData()->GetBuffer() + offsetof(CCardTableData::Block, nMemberSwitches));
}
int TableScene::GetTableState() const { return GetTableData()->GetState(); }
int TableScene::IsGameRunning() const { return GetTableData()->IsGameRunning(); }
int TableScene::GetCurrentLevel() const { return GetTableData()->GetCurrentLevel(); }
// Callers read on from the chair into the combination, so the two must stay adjacent in the play
// area.
int32_t* TableScene::GetLastPlay() const { return &GetTableData()->GetPlayArea()->nLastPlayChair; }

int TableScene::SendTableMessage(int code, int length, const void* data)
{
    // FALSE means no waiting for the reply; the overload with a wait argument is the one that can
    // block the UI thread.
    return App().GetConnection()->SendTableMessage(code, length, data, FALSE);
}
