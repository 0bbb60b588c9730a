// The shell client's test probe: with VINQ_SHELL_PROBE naming a scratch folder, a test in
// another process drives the client and reads its panes through WM_COPYDATA to the frame
// (over the window bridge, which serves only processes of the same user). A command is one
// GBK line, a word and its argument:
//   type <text>     the text typed into the chat input, then Enter (keyboard input)
//   face <n>        the face picker opened from the face button, its n-th face clicked
//   link <text>     every link of the advert page with that exact text clicked
//   paint           every pending paint of the frame and its panes done now
//   chat <file>     the chat display's text (each picture as "{picture}") written to <file>
//   players <file>  the player list's rows, columns split by tabs
//   advert <file>   the advert page's address, its view's size and scroll bar, then its
//                   links (text, tab, address)
//   windows <file>  this process's windows, top-levels first in z order, each with children
//   state <file>    the client's place and state (user, table, chair, connected, playing)
//                   and its clock's tick count
// A file is a plain name ([A-Za-z0-9._-], not starting with '.') inside the probe folder;
// nothing is written anywhere else. While the probe is on, an address handed to the
// browser is written as a line to "opened-<user>.txt" in the folder and no browser starts.
// Without the variable, nothing of this is active. UI thread only (the launch record: any).
#pragma once

#include "platform/user/User.h"

class CShellFrame;

namespace shell_probe {

// The WM_COPYDATA code of a probe command.
inline constexpr ULONG_PTR kProbeCode = 5150;

// Whether VINQ_SHELL_PROBE is set (read once).
bool Active();
// With the probe on: addresses for the browser are recorded instead of opened.
void Install();
// Runs the command; FALSE for an unknown command or a bad file name.
BOOL Run(CShellFrame& frame, const COPYDATASTRUCT& command);

} // namespace shell_probe
