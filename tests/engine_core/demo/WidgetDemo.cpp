/*
 * Writes the widget packs, loads them and lays out the widgets, then starts the two demo scripts.
 * The folder member must name an existing directory before the scene starts, as both the packs and
 * the sound are looked for there. The countdown runs by events: OnCreateScene asks for a repeating
 * one, and OnGameEvent turns each into a tick.
 */
#include "tests/engine_core/demo/WidgetDemo.h"

#include "engine/core/CanvasEntity.h"
#include "engine/gfx/Renderer.h"
#include "engine/script/ScriptEngine.h"

using namespace vinq::core;

void WidgetScene::OnLoadResources()
{
    std::string error;
    if (!widgets::WriteWidgetPacks(folder, &files, &error))
        return;
    LoadPack(files.images.c_str(), TRUE, nullptr);
    LoadPack(files.scripts.c_str(), TRUE, nullptr);
    GetObjectManager().GetSoundPlayer().SetSoundDir((folder + "/").c_str());
}

void WidgetScene::OnCreateScene()
{
    GetRenderer()->SetBackgroundColour(demo::kFelt);
    SetBackgroundImage(GetImageFrame("背景", 0));
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new ImageButton(this);
        // The object manager takes over the object; the scene keeps a plain pointer and does not
        // delete it.
        GetObjectManager().AddOwnedObject(buttons[i]);
        buttons[i]->Create("按钮", 0, nullptr, 0);
        buttons[i]->MoveTo(widgets::kButtonCentres[i].x, widgets::kButtonCentres[i].y);
        buttons[i]->Show();
    }
    // The second shows hover under the pointer; the third is held pressed, the fourth disabled.
    buttons[2]->ShowStateFrame(BUTTON_PRESSED);
    buttons[3]->SetEnabled(0);

    clock = new DigitClock(this);
    GetObjectManager().AddOwnedObject(clock);
    clock->MoveTo(widgets::kClockAt.x, widgets::kClockAt.y);
    clock->Show();
    // With five places and leading zeros hidden, this reads 1205 and not 01205.
    clock->SetValue(1205);
    clock->Setup(GetImageFrame("绿数字", 0), 5, 0, 0, 1, CLOCK_HIDE_LEADING_ZEROS, nullptr);

    countdown = new DigitClock(this);
    GetObjectManager().AddOwnedObject(countdown);
    countdown->MoveTo(widgets::kCountdownAt.x, widgets::kCountdownAt.y);
    countdown->Show();
    countdown->SetValue(widgets::kCountdownStart);
    countdown->Setup(GetImageFrame("红数字", 0), 2, 0, 0, 1, CLOCK_HIDE_LEADING_ZEROS | CLOCK_SHOW_UNIT, nullptr);
    countdown->UpdateThreshold(10, GetImageFrame("绿数字", 0));
    // The glyph is stored under the same name that SetUnit asks for, so the two strings must
    // match.
    countdown->SetGlyph("秒", GetImageFrame("单位", 0));
    countdown->SetUnit("秒");
    countdown->SetStep(-1);
    countdown->Refresh();
    // The count is 12 - 1 = 11 and has to follow kCountdownStart.
    ApplyRepeatEvent(1000, widgets::kCountdownTick, nullptr, 0, widgets::kCountdownStart - 1, 0);

    messageBox = ShowTextMessage("牌局还没有结束,要离开牌桌吗?", MESSAGE_BOX_OK | MESSAGE_BOX_CANCEL, 1000, widgets::kQuestionAt.x,
        widgets::kQuestionAt.y, 100, 80, 0, 0, 0);
    // The panel would cover the middle, where the failing script's box comes up.
    if (CanvasEntity* panel = ShowSystemStats())
        MoveEntity(panel, widgets::kPanelAt.x, widgets::kPanelAt.y);
    RunDebugCommand("/showfps");
    RunDebugCommand("/show invalidatearea");
    if (ScriptEngine* engine = GetScriptEngine()) {
        // Scripts are started by the name in their text, not by that of their pack item (演示脚本).
        // The argument becomes the script's 目录, from which it loads dyn.pps.
        engine->Execute("演示", widgets::ResourceFolderOf(folder).c_str());
        engine->Execute("出错演示", "");
    }
}

int WidgetScene::OnGameEvent(unsigned code, void*, int)
{
    // The countdown is null until OnCreateScene has made it, so an earlier event is passed over.
    if (code == widgets::kCountdownTick && countdown)
        countdown->Tick();
    return 1;
}
