// Graph match: random target traces, made on the graphs that show the latest
// run against time, for the user to reproduce with a sensor, and the error of
// a collected run against them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/foundation/cppstring.h"

class GColumn;

// The command (message 363 to the current page): fills the graph-match data
// set with a target for the time column of the latest run and for every
// latest-run column the time graphs plot, and plots them beside their
// sources.  Does nothing without a usable base column, when the user
// declines a long calculation, or when the collection has no sample period.
void OnGraphMatch();

// The first time column of a latest run that a Cartesian graph of the list
// uses as a base column, else the last other such base column; null when none.
GColumn* FindGraphMatchBaseColumn(const std::vector<uint32_t>& graphIDs);
// The Cartesian graphs of the list whose base column has the base column's
// name with units; the X limits are those of the last one kept.
std::vector<uint32_t> FilterGraphsWithBaseColumn(const std::vector<uint32_t>& graphIDs, GColumn* baseColumn,
                                                 double* xMin, double* xMax);
// The latest-run columns the graphs plot (shown or not), each once, and the
// inputs of the calculated ones that are not base columns of that graph.
std::vector<uint32_t> FindTraceIDsFromGraphs(const std::vector<uint32_t>& graphIDs);
// Appends to graphIDs every candidate that plots one listed column against
// another.
void FindUsableGraphMatchGraphsFromColumns(const std::vector<uint32_t>& columnIDs,
                                           const std::vector<uint32_t>& candidateIDs, std::vector<uint32_t>* graphIDs);
// The value limits a target of the source column gets from the graphs of the
// current page that show a column of its name, or plot it; the generated
// column is plotted on the kept graphs that plot the source, on the same
// side, against the twin of the source's base column when twins names one.
void FindTraceMinAndMaxValuesAndAppend(double* lower, double* upper, GColumn* source, GColumn* generated,
                                       const std::vector<uint32_t>& keptGraphIDs,
                                       const std::map<uint32_t, uint32_t>* twins = nullptr);
// Fills the generated column with n values: for a time column lower + i dt,
// else a chain of flat, straight and parabolic sections with random ends in
// the band between the limits.  Nothing for dt that is not positive.
void GenerateGraphMatchColumn(GColumn* source, GColumn* generated, double upper, double lower, double dt, uint32_t n);
// The legend's text of the root-mean-square error of the latest run's
// measurement against the generated column.
cppstring GetGraphMatchRMSEString(GColumn* generated);

// The section lengths, in points, that a target of n points is split into
// (automatic lengths with sections 0, else that many sections).
std::vector<uint32_t> GetGraphMatchSectionLengths(uint32_t sections, uint32_t n, double dt);
// A value of the strings files, its default when the text is no number.
double GetGraphMatchSetting(const wchar_t* key);
