// Reads the reference data files of tests/values/data: the numbers of every
// line after the last line that starts with "Data" (also behind "#").
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/KelmoraTestSupport.h"

inline std::string NistDataPath(const std::string& name) { return TestSourceFolder() + "tests/values/data/" + name; }

// One row of numbers per data line; false when the file cannot be read.
inline bool ReadNistRows(const std::string& name, std::vector<std::vector<double>>* rows)
{
    std::ifstream in(NistDataPath(name));
    if (!in)
        return false;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    size_t start = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        size_t first = lines[i].find_first_not_of("# \t");
        if (first != std::string::npos && lines[i].compare(first, 4, "Data") == 0)
            start = i + 1;
    }
    rows->clear();
    for (size_t i = start; i < lines.size(); ++i)
    {
        std::istringstream fields(lines[i]);
        std::vector<double> row;
        for (double v; fields >> v;)
            row.push_back(v);
        if (!row.empty() && fields.eof())
            rows->push_back(row);
    }
    return true;
}

// The first column of every row.
inline std::vector<double> ReadNistColumn(const std::string& name)
{
    std::vector<std::vector<double>> rows;
    std::vector<double> values;
    if (ReadNistRows(name, &rows))
        for (const std::vector<double>& row : rows)
            values.push_back(row[0]);
    return values;
}
