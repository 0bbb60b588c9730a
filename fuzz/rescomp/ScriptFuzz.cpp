// The resource compiler on a script of any kind: it compiles or names the line at fault, and
// what it compiles is written out as the source of a resource table. Files it names are looked
// for in an empty folder, so that every file entry fails as a missing file would.
#include "tools/rescomp/ScriptCompiler.h"
#include "tools/rescomp/SourceWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string source(reinterpret_cast<const char*>(data), size);
    vinq::tools::CompiledScript compiled;
    std::string error;
    if (!vinq::tools::CompileResourceScript(source, "fuzz.rc", "/nonexistent-rescomp-fuzz", &compiled, &error)) {
        Require(error.rfind("fuzz.rc:", 0) == 0);
        return 0;
    }
    Require(error.empty());
    std::string written = vinq::tools::WriteResourceSource(compiled, "fuzz.rc");
    Require(!written.empty());
    return 0;
}
