// The folder that the processes of one run share for the window bridge and the window-id
// counter: VINQ_BRIDGE_DIR when set, else the user's runtime folder, else a folder of the
// user's own under the temporary folder. It must be a directory owned by this user with no
// access for others; an empty path means none could be had.
#pragma once

#include <string>

namespace vinq::user {

std::string BridgeFolder();

} // namespace vinq::user
