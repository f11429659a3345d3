// Row pointers over a matrix held by value, as the numerical methods take it.
#pragma once

#include <cstddef>
#include <vector>

class Matrix
{
public:
    explicit Matrix(int n, int columns = -1) : fRows(size_t(n)), fData(size_t(n) * size_t(columns < 0 ? n : columns))
    {
        const size_t width = size_t(columns < 0 ? n : columns);
        for (size_t i = 0; i < fRows.size(); ++i)
            fRows[i] = fData.data() + i * width;
    }
    double** Rows() { return fRows.data(); }
    double* operator[](int i) { return fRows[size_t(i)]; }

private:
    std::vector<double*> fRows;
    std::vector<double> fData;
};
