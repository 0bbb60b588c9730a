// A group of buttons addressed by index. Each item names its button's control id and keeps
// the record it was last found under; a missing button is asked of MakeButton, which a frame
// that builds its own buttons replaces. UI thread only.
#pragma once

#include <vector>

class ControlRecord;
class GameBaseSystem;

struct BUTTONFRAME {
    struct Item {
        int controlId { 0 }; // 0: none
        ControlRecord* record { nullptr }; // as last looked up
    };

    explicit BUTTONFRAME(GameBaseSystem* system)
        : m_system(system)
    {
    }
    virtual ~BUTTONFRAME() = default;

    // Null, with a log line, for an index outside the items.
    ControlRecord* GetButton(int index);
    // The button of an item that has none; the engine's frames make none.
    virtual ControlRecord* MakeButton(int) { return nullptr; }

    int count { 0 };
    std::vector<Item> items;

private:
    GameBaseSystem* m_system;
};
