// Every kind of control and a menu, as the window test shows them and a program of its own
// shows them in a real window: dialog 800 of the test script filled in, its combo box open
// with the list scrolled and an item chosen, a tip over a button, and the player menu with
// its submenu open beside the dialog. Made and driven on one thread.
#pragma once

#include "platform/user/User.h"

#include <functional>

class ControlGallery {
public:
    ControlGallery() = default;
    ~ControlGallery();
    ControlGallery(const ControlGallery&) = delete;
    ControlGallery& operator=(const ControlGallery&) = delete;

    // The dialog, shown with its controls filled in; false when it could not be made.
    bool Open();
    // The combo box's list open, scrolled down by kListTop with item kListChoice chosen.
    void DropCombo();
    // The pointer on the Cancel button, whose tip shows once the hover delay has passed.
    void RestOnButton();
    // The menu beside the dialog with its submenu open; whileOpen runs once everything is
    // drawn, inside the menu's loop. The command chosen, 0 when dismissed.
    UINT ShowMenu(std::function<void()> whileOpen);

    HWND Dialog() const { return m_dialog; }
    HWND Tip() const { return m_tip; }
    HMENU Menu() const { return m_menu; }
    HMENU Submenu() const { return m_submenu; }
    // The submenu's popup window while the menu is open.
    HWND SubmenuWindow() const;

    static constexpr int kListTop = 3;
    static constexpr int kListChoice = 6;
    static constexpr UINT kOwnerDrawnCommand = 1900;

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MenuOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void BuildMenu();

    HWND m_dialog { nullptr };
    HWND m_tip { nullptr };
    HWND m_menuOwner { nullptr };
    HMENU m_menu { nullptr };
    HMENU m_submenu { nullptr };
    HBITMAP m_picture { nullptr };
    std::function<void()> m_whileOpen;
    int m_menuSteps { 0 };
};
