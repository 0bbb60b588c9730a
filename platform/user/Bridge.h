// Messages across processes: a process publishes chosen top-level windows (the frame, the
// hall's window, the wait box) on a Unix-domain socket in the bridge folder, and IsWindow,
// FindWindow (by class), PostMessage, SendMessage(Timeout) and WM_COPYDATA reach them from
// the other processes of the run. Only connections of the same user are served, and only
// WM_COPYDATA (as a send, carrying its data) and the messages allowed here cross; anything
// else is dropped and traced. A process may also let the others drive its screen's mouse
// and look at its windows.
// Any thread may call these.
#pragma once

#include "platform/display/InputEvent.h"
#include "platform/user/WinUser.h"

#include <string>
#include <sys/types.h>

namespace vinq::user {

// Makes a top-level window of this process reachable from others (starts the bridge).
BOOL PublishWindow(HWND hwnd);
BOOL UnpublishWindow(HWND hwnd);
// Lets a message number (integer parameters only) cross processes.
void AllowCrossProcessMessage(UINT message);
// Lets the run's other processes use this one as a person at its screen does: the mouse
// moved, pressed and released at points of its desktop, and its windows looked at (their
// classes, ids, texts as stored, rectangles, states and the list views' rows; the text
// typed into an edit is not among them).
void AllowCrossProcessInput();

// The same from the other side, through a window that process published: a mouse event
// (move, press or release) at a point of its screen, and its windows as WindowTree's lines.
BOOL PostRemoteMouse(HWND published, vinq::display::InputEvent::Kind kind, POINT screen, int button);
BOOL ReadRemoteWindows(HWND published, std::string* tree);

// This process's socket (its path, for tests of the peer check).
std::string BridgeSocketPath();

// Stops serving (also done at shut-down) and takes this process's publications back.
void StopBridge();

// Serves one request on a connection whose peer (pid, for the trace) was found to be of this
// user: reads the record and its data, delivers what it asks for when the window is
// published and the message allowed, and writes the reply. Runs on the connection's thread;
// the harness of the records drives it directly.
void ServeBridgeRequest(int fd, pid_t peer);

} // namespace vinq::user
