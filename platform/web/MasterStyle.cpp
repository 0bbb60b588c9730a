/*
 * Supplies the built-in style rules as one string literal, which the layout code parses once into
 * the litehtml context that its pages share.
 */
#include "platform/web/MasterStyle.h"

namespace vinq::web {

// The pointer is to static storage: it stays valid for the whole run and the caller must not free
// it.
const char* MasterStyleSheet()
{
    // Margins given in em follow the element's own font size: with the body at 12px an h1 is 24px
    // and its 0.67em margins come to about 16px. A nested list gets its circle marker because "ul
    // ul" is more specific than "ul". Two values are tied to other code: the body's 12px equals
    // the layout's default font size, and the "pointer" cursor on links is the word that
    // PageLayout::OverLink compares with, so changing it here would stop links from being
    // recognised under the mouse.
    return R"CSS(
html { display: block; position: relative; }
head, title, meta, link, style, script, base, noscript, template { display: none; }
body { display: block; margin: 8px; color: #000000; background-color: #ffffff; font-size: 12px; line-height: 1.25; }
div, p, address, blockquote, center, dl, dd, dt, fieldset, form, figure, figcaption,
header, footer, main, nav, section, article, aside, hr, ol, ul, menu, dir, pre, h1, h2, h3, h4, h5, h6 { display: block; }
p, blockquote, dl, figure, ul, ol, menu, dir, pre { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
h1 { font-size: 2em; font-weight: bold; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; font-weight: bold; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; font-weight: bold; margin-top: 1em; margin-bottom: 1em; }
h4 { font-size: 1em; font-weight: bold; margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; font-weight: bold; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; font-weight: bold; margin-top: 2.33em; margin-bottom: 2.33em; }
ul, menu, dir { list-style-type: disc; padding-left: 40px; }
ol { list-style-type: decimal; padding-left: 40px; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
hr { border-style: solid; border-width: 1px; border-color: #a0a0a0; margin-top: 0.5em; margin-bottom: 0.5em; }
pre, code, kbd, samp, tt { font-family: "Courier New", monospace; }
pre { white-space: pre; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
a:link, a[href] { color: #0000ee; text-decoration: underline; cursor: pointer; }
a:visited { color: #551a8b; }
img { display: inline-block; }
br { display: block; }
table { display: table; border-spacing: 2px; border-collapse: separate; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
table[border] { border: 1px solid #808080; }
table[border] td, table[border] th { border: 1px solid #c0c0c0; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
input, button, select, textarea { display: inline-block; }
button { border: 1px solid #808080; background-color: #e0e0e0; padding: 1px 6px; }
input { border: 1px solid #808080; padding: 1px; }
)CSS";
}

} // namespace vinq::web
