// vinq: the table client, started by the hall with its command line.
#include "game/CardApp.h"

CCardApp theApp;
