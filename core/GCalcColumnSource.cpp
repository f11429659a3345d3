#include "GCalcColumnSource.h"

#include "GColumn.h"

// The expression tree, its evaluation and the equation upkeep join with the
// evaluator; until then the source keeps its equation and writes nothing.

GCalcColumnSource::GCalcColumnSource(GStdObject* parent) : GDataFilterSource(kStdTypeSourceCalcColumn, parent)
{
    EnableBroadcasting();
}

GCalcColumnSource::~GCalcColumnSource() = default;

void GCalcColumnSource::SetEquation(const cppstring& text)
{
    fTree = nullptr;
    fEquation = text;
}

uint32_t GCalcColumnSource::GetOutputDataSetID() const
{
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(outputColumnID));
    return column != nullptr ? column->GetParentID() : 0;
}

uint32_t GCalcColumnSource::GetIncrementalWindow() { return 0; }

std::vector<uint32_t> GCalcColumnSource::GetInputIDs() { return std::vector<uint32_t>(); }

std::vector<uint32_t> GCalcColumnSource::GetOutputIDs() { return std::vector<uint32_t>{outputColumnID}; }

void GCalcColumnSource::FilterData(void*) {}

void GCalcColumnSource::DependentObjectDeleted(uint32_t) {}
