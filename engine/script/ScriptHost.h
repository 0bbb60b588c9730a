// What the script engine needs of the engine that hosts it: a place in the engine's object
// list with a control record of its own, the text messages on screen, the event queue with
// its timed posts, and what the built-in functions reach: entities by id, canvases, image
// entities, images by name and frame, the resource folder, the sound player and the engine
// clock. The engine core implements it; events it delivers to the script engine's control
// come back through ScriptEngine::OnEvent. UI thread only.
#pragma once

#include "platform/base/CString.h"

class ScriptEngine;

namespace vinq::script {

// An entity as the built-ins read it.
struct ScriptEntityInfo {
    int kind { 0 };
    int x { 0 }; // the centre
    int y { 0 };
    int left { 0 };
    int right { 0 };
    int top { 0 };
    int bottom { 0 };
    int width { 0 };
    int height { 0 };
    int visible { 0 };
    double opacity { 0 };
    int z { 0 };
    double angle { 0 };
    int parentId { 0 };
};

// The changes 操作实体 makes; none commits but Commit.
enum class ScriptEntityChange {
    MoveTo, // a, b
    MoveBy, // a, b
    Show,
    Hide,
    SetOpacity, // value
    SetLayer, // a
    MoveLayerBy, // a
    SetAngle, // value
    RotateBy, // value
    RotateAround, // a, b, value
    SetSize, // a, b
    ResizeBy, // a, b
    Commit,
};

// The drawing 操作平面 and 贴图 do on a canvas; none commits.
enum class ScriptCanvasChange {
    Resize, // a, b
    SetBackColor, // a
    SetTint, // a
    DrawBorder, // a
};

class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // Adds the engine to the object list and gives it a control record that it owns; the
    // answer is that record's control id.
    virtual int AddScriptEngine(ScriptEngine* engine) = 0;
    // Queues event 88 with a copy of the marked-up text; the host shows it and frees it.
    virtual void PostTextMessage(const CString& text) = 0;
    // Queues the event {code, data, target}; the data stays the caller's.
    virtual int PostEventTo(int target, int code, void* data) = 0;
    // An apply that posts the event to the target after interval ms; the apply's id, or 0.
    virtual int ApplyPostEvent(int interval, int code, void* data, int target) = 0;
    // The logical screen the scripts place things on.
    virtual int GetScreenWidth() const = 0;
    virtual int GetScreenHeight() const = 0;
    // What the built-ins reach of the engine. A host without the engine's objects keeps
    // these answers of nothing, and the built-ins then report their call errors.
    // Engine milliseconds as the last clock reading left them.
    virtual unsigned GetEngineTime() const { return 0; }
    virtual void PlaySoundFile(const char*) { }

    // Entities by id; each answers 0 (and does nothing) when no entity has the id.
    virtual int GetEntityInfo(int, ScriptEntityInfo*) { return 0; }
    virtual int ChangeEntity(int, ScriptEntityChange, int, int, double) { return 0; }
    // The id of the entity's linked child at index; 0 when there is none.
    virtual int GetEntityChild(int, int) { return 0; }
    virtual void DestroyEntity(int) { }
    virtual int LinkEntities(int, int, int) { return 0; }
    virtual int UnlinkEntities(int, int) { return 0; }

    // Canvases by id (kind 4096): a change, the marked-up text with its top-left corner at
    // (x, y), frame n of the named image scaled to width x height (0: the canvas's size) at
    // (x, y). None commits.
    virtual int ChangeCanvas(int, ScriptCanvasChange, int, int) { return 0; }
    virtual int DrawCanvasText(int, int, int, const char*) { return 0; }
    virtual int DrawCanvasImage(int, int, int, const char*, int, int, int) { return 0; }

    // Image entities by id (kind 1). Loading frame n of the named image and the tint are
    // committed; playing runs the frames from frame 0, mode 0 rounds, 1 frames, 2 ms.
    virtual int GetImageEntityFrame(int) { return 0; }
    virtual int SetImageEntityFrame(int, int) { return 0; }
    virtual int LoadImageEntity(int, const char*, int) { return 0; }
    virtual int SetImageEntityTint(int, unsigned) { return 0; }
    virtual int AnimateImageEntity(int, int, int) { return 0; }

    // Images by name: the size of frame n; 0 when no image has the name.
    virtual int GetImageFrameSize(const char*, int, int*, int*) { return 0; }
    // New entities off screen and hidden in the render layer; their ids, 0 when none was made.
    virtual int CreateScriptCanvas(int, int, int, unsigned) { return 0; }
    virtual int CreateScriptImage(int, const char*, int) { return 0; }
    // Later loads resolve against the folder (below the program's own).
    virtual int SetResourceFolder(const char*) { return 0; }
    // Registers the image file below the resource folder under its file name, once; 0 when
    // the file cannot be loaded as an image (nothing stays registered then).
    virtual int LoadScriptImage(const char*) { return 0; }
};

} // namespace vinq::script
