// The game's one rules object for the client's own checks: wild cards, classification and
// hints. It is built with the client's construction values and lives to the end of the
// process; the table takes the hand's level into it. UI thread only.
#pragma once

class CCardTable;

extern CCardTable theCardTable;
