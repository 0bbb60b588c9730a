// The cards: the faces of one pack (54 frames in card-code order: suit f / 13 with diamonds,
// clubs, hearts, spades, point f % 13 + 1 from "2" to A, then the small and the big joker),
// the backs, the wild-card mark and the deck's shadow.
#pragma once

#include "tools/assetgen/Raster.h"

namespace vinq::tools {

// 54 frames of the given size; the drawing scales with the width (71 is the full size).
Picture CardFaces(int width, int height);
Picture CardBack(int width, int height);
Picture WildMark();
Picture DeckShadow();

} // namespace vinq::tools
