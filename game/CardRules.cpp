#include "game/CardRules.h"

#include "rules/CardTable.h"

CCardTable& GetCardRules()
{
    static CCardTable rules(-1, -1, 1, 4, 1, 0, 3);
    return rules;
}
