// The two skins beside the program ("skins\skin1\", "skins\skin2\"): each "skin.ini" with the
// frame colours, splitter and dialog-bar sizes, the bitmaps it names (the wait box's picture,
// the splitter bars, and the game's pictures that TableArt draws), the wait-bar colours and the
// skin library's own colours, and its "skin.ico". The skins differ in every colour and picture
// so that a switch shows. Also the program's default portrait icon (resource 151), and the
// platform's portraits "<id>_0.bmp" (32 x 32 on the teal mask) below "platform\" for the
// stand-in hall, which copies them into its platform root; likewise the chat faces
// "Share\Image\face\<n>.bmp" (20 x 20 on white, 0 the system notice's sign) with their
// remarks in "face.ini", and the face button's icon (resource 152).
#pragma once

#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/Painters.h"

namespace vinq::tools {

void AddSkins(Catalogue& catalogue, const Theme& theme);
void AddProgramIcons(Catalogue& catalogue, const Theme& theme);
constexpr int kPlatformPortraits = 8;
void AddPlatformPortraits(Catalogue& catalogue, const Theme& theme);
constexpr int kPlatformFaces = 40;
void AddPlatformFaces(Catalogue& catalogue);

} // namespace vinq::tools
