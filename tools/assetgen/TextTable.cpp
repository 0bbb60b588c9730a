/*
 * Reads a text file line by line into rows of cells, adding to whatever the caller's vector
 * already holds; a row carries its 1-based line number, with skipped lines counted too.
 */
#include "tools/assetgen/TextTable.h"

#include <fstream>
#include <sstream>

namespace vinq::tools {

bool ReadTextTable(const std::string& path, CellSplit split, std::vector<TableRow>* rows, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        TableRow row { number, {} };
        std::istringstream cells(line);
        // Empty cells survive between tabs: "a\t\tb" gives three cells, the middle one empty. The
        // other branch collapses runs of blanks.
        if (split == CellSplit::Tabs) {
            for (std::string cell; std::getline(cells, cell, '\t');)
                row.cells.push_back(cell);
        } else {
            for (std::string cell; cells >> cell;)
                row.cells.push_back(cell);
        }
        // In Blanks mode a line of nothing but spaces yields no cells.
        if (!row.cells.empty())
            rows->push_back(std::move(row));
    }
    return true;
}

} // namespace vinq::tools
