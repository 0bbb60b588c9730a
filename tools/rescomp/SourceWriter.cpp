#include "tools/rescomp/SourceWriter.h"

#include <cstdio>

namespace vinq::tools {

namespace {

std::string TypeExpression(const ResourceEntry& entry)
{
    if (entry.type)
        return "MAKEINTRESOURCE(" + std::to_string(entry.type) + ")";
    // Type names are plain identifiers of the script: nothing in them needs escaping.
    return "\"" + entry.typeName + "\"";
}

} // namespace

std::string WriteResourceSource(const CompiledScript& script, const std::string& scriptName)
{
    std::string out = "// Made by rescomp from " + scriptName + ". Do not edit.\n"
                      "#include \"platform/base/Resources.h\"\n\nnamespace {\n\n";
    char hex[8];
    for (size_t i = 0; i < script.entries.size(); ++i) {
        const ResourceEntry& entry = script.entries[i];
        out += "const unsigned char kEntry" + std::to_string(i) + "[] = {";
        for (size_t b = 0; b < entry.bytes.size(); ++b) {
            if (b % 16 == 0)
                out += "\n   ";
            snprintf(hex, sizeof hex, " 0x%02x,", entry.bytes[b]);
            out += hex;
        }
        // An empty string still needs an array of one byte; the size registered stays 0.
        if (entry.bytes.empty())
            out += " 0";
        out += "\n};\n";
        out += "const PlatformResourceRegistrar kRegistrar" + std::to_string(i) + "(" + TypeExpression(entry)
            + ", MAKEINTRESOURCE(" + std::to_string(entry.id) + "), kEntry" + std::to_string(i) + ", "
            + std::to_string(entry.bytes.size()) + ");\n\n";
    }
    out += "} // namespace\n";
    return out;
}

} // namespace vinq::tools
