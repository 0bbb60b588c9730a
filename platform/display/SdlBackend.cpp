/*
 * Shows the composed desktop in an SDL window and turns SDL events into the desktop's own input
 * events. Pixels flow from Present into the window's surface, converted to its format; input flows
 * from PumpEvents through the translation helpers into Desktop::Inject. Creation, pumping and
 * destruction belong on one thread, as SDL expects of video work. Keys and text arrive as separate
 * events, so characters that key events already produce are filtered out of the text.
 */
#include "platform/display/SdlBackend.h"

#include "platform/display/Desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace vinq::display {

namespace {

// SDL keys to the Windows virtual keys the system tests for.
UINT VirtualKey(SDL_Keycode key)
{
    // The ranges work because both sides number these keys consecutively: F5 gives 0x74, and
    // keypad 5 gives 0x65.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<UINT>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<UINT>(0x70 + (key - SDLK_F1));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return static_cast<UINT>(0x61 + (key - SDLK_KP_1));
    switch (key) {
    // Handled apart from the range above because SDL numbers keypad 0 after keypad 9.
    case SDLK_KP_0:
        return 0x60;
    case SDLK_BACKSPACE:
        return 0x08;
    case SDLK_TAB:
        return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0x0D;
    // Left and right modifiers both give the general virtual key, so the side is lost here; the
    // scan code still tells them apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 0x11;
    case SDLK_LALT:
    case SDLK_RALT:
        return 0x12;
    case SDLK_PAUSE:
        return 0x13;
    case SDLK_CAPSLOCK:
        return 0x14;
    case SDLK_ESCAPE:
        return 0x1B;
    case SDLK_SPACE:
        return 0x20;
    case SDLK_PAGEUP:
        return 0x21;
    case SDLK_PAGEDOWN:
        return 0x22;
    case SDLK_END:
        return 0x23;
    case SDLK_HOME:
        return 0x24;
    case SDLK_LEFT:
        return 0x25;
    case SDLK_UP:
        return 0x26;
    case SDLK_RIGHT:
        return 0x27;
    case SDLK_DOWN:
        return 0x28;
    case SDLK_INSERT:
        return 0x2D;
    case SDLK_DELETE:
        return 0x2E;
    // Zero means no mapping, and PumpEvents drops such a key.
    default:
        return 0;
    }
}

SDL_SystemCursor SystemCursor(int shape)
{
    switch (shape) {
    case 32513: // IDC_IBEAM
        return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: // IDC_WAIT
        return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: // IDC_CROSS
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642: // IDC_SIZENWSE
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: // IDC_SIZENESW
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: // IDC_SIZEWE
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: // IDC_SIZENS
        return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646: // IDC_SIZEALL
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: // IDC_NO
        return SDL_SYSTEM_CURSOR_NO;
    case 32649: // IDC_HAND
        return SDL_SYSTEM_CURSOR_HAND;
    case 32650: // IDC_APPSTARTING
        return SDL_SYSTEM_CURSOR_WAITARROW;
    // Any shape without a case, including 0, gets the arrow.
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// Text as typed, less what the key events already bring: TranslateMessage makes the WM_CHAR
// of letters, digits (and their shifted signs) and the space from WM_KEYDOWN, so only the
// other characters (punctuation, what an input method composes) travel as text.
std::string TextBeyondKeys(const char* utf8)
{
    static const char kFromKeys[] = " )!@#$%^&*(";
    std::string out;
    for (const char* p = utf8; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // Bytes from 0x80 up are kept, so multi-byte UTF-8 characters pass through whole: "a,1é"
        // becomes ",é".
        bool fromKey = c < 0x80 && (std::isalnum(c) || std::strchr(kFromKeys, c));
        if (!fromKey)
            out += *p;
    }
    return out;
}

int ButtonOf(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_RIGHT:
        return InputEvent::Right;
    case SDL_BUTTON_MIDDLE:
        return InputEvent::Middle;
    default:
        return InputEvent::Left;
    }
}

} // namespace

// Returns null when video, the window or its surface cannot be had, which lets the backend choice
// move on to the next row.
std::unique_ptr<SdlBackend> SdlBackend::Create(int width, int height)
{
    // Ctrl-C and kill stay the program's own, not SDL quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    // Created only after the subsystem started, so that the destructor's SDL_QuitSubSystem is
    // matched by one successful start on every path.
    std::unique_ptr<SdlBackend> backend(new SdlBackend);
    backend->m_width = width;
    backend->m_height = height;
    backend->m_window = SDL_CreateWindow("vinq", 0, 0, width, height, 0);
    if (!backend->m_window || !SDL_GetWindowSurface(backend->m_window))
        return nullptr; // the destructor closes what was opened
    SDL_StartTextInput();
    return backend;
}

SdlBackend::~SdlBackend()
{
    // Cursors and window go before the video subsystem that they belong to.
    for (auto& [shape, cursor] : m_cursors)
        SDL_FreeCursor(cursor);
    if (m_window) {
        SDL_StopTextInput();
        SDL_DestroyWindow(m_window);
    }
    // Counted per subsystem: the sound output keeps its own.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::Present(const Surface& screen, const RECT& dirty)
{
    // Fetched anew on each call, since SDL replaces the window surface when the window's size
    // changes.
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target)
        return;
    int left = std::max<int>(0, dirty.left), top = std::max<int>(0, dirty.top);
    // Screen and window may differ in size, so the rectangle is cut to what both have; a dirty
    // right edge of 1280 with a 1024 wide target stops at 1024.
    int right = std::min({ static_cast<int>(dirty.right), screen.width, target->w });
    int bottom = std::min({ static_cast<int>(dirty.bottom), screen.height, target->h });
    if (right <= left || bottom <= top)
        return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return;
    // Rows are pitch bytes apart, which may exceed the visible width. With a pitch of 400 and 4
    // bytes per pixel, top 2 and left 3 give the offset 2 * 400 + 3 * 4 = 812.
    uint8_t* dst = static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(top) * target->pitch
        + left * target->format->BytesPerPixel;
    // The source rows are packed 32-bit pixels, hence a stride of width * 4; SDL converts them to
    // whatever format the window has.
    SDL_ConvertPixels(right - left, bottom - top, SDL_PIXELFORMAT_ARGB8888, screen.Row(top) + left, screen.width * 4,
        target->format->format, dst, target->pitch);
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    SDL_Rect rect { left, top, right - left, bottom - top };
    SDL_UpdateWindowSurfaceRects(m_window, &rect, 1);
}

// Drains the whole event queue before returning. Inside the switch, continue drops an event and
// break sends it on to Inject.
bool SdlBackend::PumpEvents(Desktop& desktop)
{
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        InputEvent in;
        switch (e.type) {
        case SDL_QUIT:
            // SDL follows the close of its last window with a quit: one close is enough.
            continue;
        case SDL_WINDOWEVENT:
            // The window lost its picture but the desktop did not change, so the existing surface
            // is shown again without composing.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
                SDL_UpdateWindowSurface(m_window);
            if (e.window.event != SDL_WINDOWEVENT_CLOSE)
                continue;
            // The close is still injected, and events queued behind it are delivered too, before
            // false tells the loop to end.
            open = false;
            in.kind = InputEvent::Kind::Close;
            break;
        case SDL_MOUSEMOTION:
            in.kind = InputEvent::Kind::MouseMove;
            in.x = e.motion.x;
            in.y = e.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
            in.x = e.button.x;
            in.y = e.button.y;
            in.button = ButtonOf(e.button.button);
            break;
        case SDL_MOUSEWHEEL:
            in.kind = InputEvent::Kind::Wheel;
            // The position is read from SDL's mouse state, so that the wheel event carries one
            // like the other mouse events.
            SDL_GetMouseState(&in.x, &in.y);
            // One wheel step is 120, as in Windows messages: two steps towards the user give -240.
            in.wheelDelta = e.wheel.y * 120;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            in.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            in.vk = VirtualKey(e.key.keysym.sym);
            in.scanCode = static_cast<UINT>(e.key.keysym.scancode);
            in.repeat = e.key.repeat != 0;
            if (in.vk == 0)
                continue;
            break;
        case SDL_TEXTINPUT:
            in.kind = InputEvent::Kind::Text;
            in.text = TextBeyondKeys(e.text.text);
            // Nothing is left when the key events already cover all the typed characters, as with
            // plain letters.
            if (in.text.empty())
                continue;
            break;
        default:
            continue;
        }
        desktop.Inject(in);
    }
    return open;
}

void SdlBackend::SetCursorShape(int shape)
{
    // Each shape's cursor is created once and kept until the destructor frees it. A failed
    // creation leaves null in the map, so the next call for that shape tries again and the current
    // cursor stays.
    SDL_Cursor*& cursor = m_cursors[shape];
    if (!cursor)
        cursor = SDL_CreateSystemCursor(SystemCursor(shape));
    if (cursor)
        SDL_SetCursor(cursor);
}

// Copies the window's surface back in the desktop's pixel layout. On failure the result is false,
// though the output may already have been resized.
bool SdlBackend::ReadPixels(Surface* out) const
{
    SDL_Surface* source = SDL_GetWindowSurface(m_window);
    if (!source || !out)
        return false;
    out->Resize(source->w, source->h);
    if (SDL_MUSTLOCK(source) && SDL_LockSurface(source) != 0)
        return false;
    int converted = SDL_ConvertPixels(source->w, source->h, source->format->format, source->pixels, source->pitch,
        SDL_PIXELFORMAT_ARGB8888, out->pixels.data(), out->width * 4);
    if (SDL_MUSTLOCK(source))
        SDL_UnlockSurface(source);
    // Clears the top byte, which carries no colour, so callers must compare colours alone:
    // 0xFF3A6EA5 comes back as 0x003A6EA5.
    for (uint32_t& p : out->pixels)
        p &= 0x00FFFFFFu;
    return converted == 0;
}

} // namespace vinq::display
