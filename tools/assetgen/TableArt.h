// The pictures of the table scene beyond the cards: the background, buttons, digit strips,
// markers, seat-panel pieces, the result panel, the quick phrases and bubbles, the QR and
// member panels, the marquee, the sign-in panel, and the pictures and skin bitmaps of the
// game's small dialogs under "skins\".
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/Painters.h"
#include "tools/assetgen/Sounds.h"

namespace vinq::tools {

void AddCardImages(Catalogue& catalogue);
void AddTableImages(Catalogue& catalogue, const Theme& theme, const std::vector<VoiceLine>& voices);
void AddSignInImages(Catalogue& catalogue, const Theme& theme);
void AddSkinPictures(Catalogue& catalogue, const Theme& theme);

} // namespace vinq::tools
