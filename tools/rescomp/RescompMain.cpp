// rescomp: compiles a resource script into a source that registers its entries.
//   rescomp SCRIPT OUTPUT.cpp FILES_DIR [DEPFILE]
// FILES_DIR holds the files that the script's ICON, BITMAP and typed entries name; the
// depfile lists them for the build. A fault in the script is reported as SCRIPT:LINE: what,
// and nothing is written.
#include "tools/rescomp/ScriptCompiler.h"
#include "tools/rescomp/SourceWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace vinq::tools;

namespace {

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Make's rule syntax: a blank in a name is escaped.
std::string DepName(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        fputs("usage: rescomp SCRIPT OUTPUT.cpp FILES_DIR [DEPFILE]\n", stderr);
        return 2;
    }
    std::string scriptPath = argv[1];
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        fprintf(stderr, "%s: cannot be read\n", scriptPath.c_str());
        return 1;
    }
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CompiledScript script;
    std::string error;
    if (!CompileResourceScript(source, scriptPath, argv[3], &script, &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!WriteFile(argv[2], WriteResourceSource(script, scriptPath))) {
        fprintf(stderr, "rescomp: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc == 5) {
        std::string rule = DepName(argv[2]) + ":";
        for (const std::string& file : script.files) {
            rule += ' ';
            rule += DepName(file);
        }
        if (!WriteFile(argv[4], rule + "\n")) {
            fprintf(stderr, "rescomp: cannot write %s\n", argv[4]);
            return 1;
        }
    }
    return 0;
}
