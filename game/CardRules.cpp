// The client's one rules object, with the client's construction values. It lives in the game
// module, so the program's application object, defined in the program itself, is built first.
#include "game/CardRules.h"

#include "rules/CardTable.h"

CCardTable theCardTable(-1, -1, 1, 4, 1, 0, 3);
