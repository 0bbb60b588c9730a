// The generated source of a compiled script: the bytes of every entry and a registrar for
// each, so that linking the source into a program puts the entries into its resource table.
#pragma once

#include "tools/rescomp/ScriptCompiler.h"

#include <string>

namespace vinq::tools {

std::string WriteResourceSource(const CompiledScript& script, const std::string& scriptName);

} // namespace vinq::tools
