// vinq-shell-probe: hands one probe command to a shell client's frame (ShellProbe.h), for the
// scripts that drive a run in the real window.
//   vinq-shell-probe FRAME COMMAND...
// FRAME is the window id the hall logged at the client's registration; the words of COMMAND
// are joined by blanks and sent as GBK. Exit 0 when the client ran it, 1 when not, 2 for a
// bad command line.
#include "platform/base/Gbk.h"
#include "platform/user/User.h"
#include "tests/framework/shell/ShellProbe.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    char* end = nullptr;
    const unsigned long id = argc >= 3 ? std::strtoul(argv[1], &end, 10) : 0;
    if (argc < 3 || !end || *end || id == 0 || id > 0xFFFFFFFFul) {
        std::fputs("usage: vinq-shell-probe FRAME COMMAND...\n", stderr);
        return 2;
    }
    std::string command = argv[2];
    for (int i = 3; i < argc; ++i)
        command += std::string(" ") + argv[i];
    command = Utf8ToGbk(command);
    COPYDATASTRUCT copy { shell_probe::kProbeCode, static_cast<DWORD>(command.size()), command.data() };
    DWORD_PTR result = 0;
    const HWND frame = IdToHandle<HWND>(static_cast<uint32_t>(id));
    const bool ran = SendMessageTimeout(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_BLOCK, 5000, &result)
        && result;
    return ran ? 0 : 1;
}
