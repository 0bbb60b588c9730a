// The generator's text inputs and outputs are tables: one row a line, cells split at TABs
// (or at runs of blanks), blank lines and lines that start with '#' left out.
#pragma once

#include <string>
#include <vector>

namespace vinq::tools {

struct TableRow {
    int line { 0 };
    std::vector<std::string> cells;
};

enum class CellSplit { Tabs, Blanks };

bool ReadTextTable(const std::string& path, CellSplit split, std::vector<TableRow>* rows, std::string* error);

} // namespace vinq::tools
