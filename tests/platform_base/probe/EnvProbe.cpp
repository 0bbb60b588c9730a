// The child of the environment-block tests: writes its environment, one "NAME=value" a line,
// to the file its one argument names.
#include <cstdio>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 3;
    for (char** entry = environ; *entry; ++entry)
        std::fprintf(out, "%s\n", *entry);
    return std::fclose(out) == 0 ? 0 : 4;
}
