// devconfig: writes a development deployment configuration (random key tables and greeting)
// when the file does not exist yet; an existing file is left as it is.
//   devconfig FILE WEB_ROOT
#include "net/DeploymentConfig.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: devconfig FILE WEB_ROOT\n", stderr);
        return 2;
    }
    std::error_code failed;
    if (std::filesystem::exists(argv[1], failed))
        return 0;
    std::filesystem::create_directories(std::filesystem::path(argv[1]).parent_path(), failed);
    std::string error;
    if (!vinq::net::WriteDevelopmentConfig(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "devconfig: %s\n", error.c_str());
        return 1;
    }
    std::printf("devconfig: wrote a development configuration to %s\n", argv[1]);
    return 0;
}
