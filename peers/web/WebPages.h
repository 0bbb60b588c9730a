// What the stand-in web service serves besides the sign-in replies: the notice text and the
// plain GBK pages of the advert pane and the inner web dialog. Pure; any thread.
#pragma once

#include "peers/web/WebBehaviour.h"

#include <string>

namespace vinq::peers {

// The notice of a game in the variant asked for; empty when it is to be missing.
std::string NoticeText(NoticeVariant variant);

// The page of a path (repeated slashes already collapsed) and query, with links back to this
// service at origin ("http://127.0.0.1:<port>"); false when the path is no page.
bool PageFor(const std::string& path, const std::string& query, const std::string& origin, std::string* html);

// The game id of "/notify/game/<id>.txt"; false for any other path.
bool NoticeGameId(const std::string& path, int* gameId);

} // namespace vinq::peers
