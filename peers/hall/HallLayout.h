// The platform root the hall lays out before it starts anything, as the clients find it:
// "pulk.ini" in the emulated system directory names the hall's own program ([SYSTEM]
// "ExePath"), so the hall's folder is the root; below it "VozoZuru.ini" ([PROXY]), a
// "users\<uid>.dat" ([PLAYER] colours) per described user, their portraits
// "Share\Image\portrait\<id>_0.bmp", the chat faces "Share\Image\face\" with their
// "face.ini", the advert whitelist "Share\advert\domain.dat" holding the
// web peer, and the shared sound "share\sound\common\hit.wav", the last three kinds copied from
// the generator's "platform" folder. UI thread of the hall.
#pragma once

#include "peers/common/DevDescription.h"
#include "peers/hall/HallSettings.h"

#include <string>

namespace vinq::peers {

// The root in the Windows form, ending in a backslash; false with the reason.
bool LayOutPlatformRoot(const HallSettings& settings, const DevDescription& description, std::string* root,
    std::string* error);

} // namespace vinq::peers
