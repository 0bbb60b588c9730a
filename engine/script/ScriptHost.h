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
    // Engine milliseconds as the last clock reading left them.
    virtual unsigned GetEngineTime() const = 0;
    virtual void PlaySoundFile(const char* name) = 0;

    // Entities by id; each answers 0 (and does nothing) when no entity has the id.
    virtual int GetEntityInfo(int id, ScriptEntityInfo* out) = 0;
    virtual int ChangeEntity(int id, ScriptEntityChange change, int a, int b, double value) = 0;
    // The id of the entity's linked child at index; 0 when there is none.
    virtual int GetEntityChild(int id, int index) = 0;
    virtual void DestroyEntity(int id) = 0;
    virtual int LinkEntities(int parentId, int childId, int flags) = 0;
    virtual int UnlinkEntities(int parentId, int childId) = 0;

    // Canvases by id (kind 4096).
    virtual int ChangeCanvas(int id, ScriptCanvasChange change, int a, int b) = 0;
    // The marked-up text with its top-left corner at (x, y).
    virtual int DrawCanvasText(int id, int x, int y, const char* text) = 0;
    // Frame n of the named image scaled to width x height (0: the canvas's size) at (x, y).
    virtual int DrawCanvasImage(int id, int x, int y, const char* image, int frame, int width, int height) = 0;

    // Image entities by id (kind 1).
    virtual int GetImageEntityFrame(int id) = 0;
    virtual int SetImageEntityFrame(int id, int frame) = 0;
    // The entity shows frame n of the named image; committed.
    virtual int LoadImageEntity(int id, const char* image, int frame) = 0;
    // Committed.
    virtual int SetImageEntityTint(int id, unsigned colour) = 0;
    // The entity's frames played from frame 0: mode 0 rounds, 1 frames, 2 milliseconds.
    virtual int AnimateImageEntity(int id, int mode, int value) = 0;

    // Images by name: the size of frame n; 0 when no image has the name.
    virtual int GetImageFrameSize(const char* image, int frame, int* width, int* height) = 0;
    // New entities off screen and hidden in the render layer; their ids, 0 when none was made.
    virtual int CreateScriptCanvas(int renderLayer, int width, int height, unsigned colour) = 0;
    virtual int CreateScriptImage(int renderLayer, const char* image, int frame) = 0;
    // Later loads resolve against the folder (below the program's own).
    virtual int SetResourceFolder(const char* folder) = 0;
    // Registers the image file below the resource folder under its file name, once; 0 when
    // the file cannot be loaded as an image (nothing stays registered then).
    virtual int LoadScriptImage(const char* path) = 0;
};

} // namespace vinq::script
