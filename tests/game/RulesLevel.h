// The client's rules object takes a level. Apart, because the rules' table header and the
// game's table-data header both name the table's state bits.
#pragma once

void SetRulesLevel(int level);
