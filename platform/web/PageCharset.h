// The charset step of a page: which encoding its bytes are in (a byte-order mark, the reply's
// Content-Type, a <meta> near its start; GBK when nothing says), and the bytes as the UTF-8
// text the layout reads. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace vinq::web {

enum class PageEncoding { Gbk, Utf8, Latin1 };

// The encoding a charset label names (case ignored); Gbk for a label it does not know.
PageEncoding EncodingFromLabel(std::string_view label);
PageEncoding DetectPageEncoding(std::string_view bytes, std::string_view contentType);
// Valid UTF-8 in every case: bytes not valid in their encoding and NUL become U+FFFD, and a
// leading byte-order mark is dropped.
std::string PageBytesToUtf8(std::string_view bytes, PageEncoding encoding);

} // namespace vinq::web
