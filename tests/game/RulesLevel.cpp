/*
 * Forwards a test's level to the one global card-rules object.
 */
#include "tests/game/RulesLevel.h"

#include "game/CardRules.h"
#include "rules/CardTable.h"

void SetRulesLevel(int level) { theCardTable.SetCurrentLevel(level); }
