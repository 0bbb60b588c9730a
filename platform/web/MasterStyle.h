// The web view's own master style sheet: the HTML elements' default display, margins, fonts
// and link colours, which every page's styles build on.
#pragma once

namespace vinq::web {

const char* MasterStyleSheet();

} // namespace vinq::web
