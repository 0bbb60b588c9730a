// vinq-shell: the shell client as a program, started by the hall with its command line.
#include "tests/framework/shell/ShellClient.h"

CShellApp theApp;
