// The rectangle helpers live with the display, below the drawing layer; this name stays for
// the code that includes it with the drawing calls.
#pragma once

#include "platform/display/Rect.h"
