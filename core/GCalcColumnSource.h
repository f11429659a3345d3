// The data source behind a calculated column: its equation, the one output
// column it writes and the columns it reads.
#pragma once

#include <cstdint>
#include <vector>

#include "cppstring.h"
#include "GDataFilterSource.h"

class GTreeNode;

class GCalcColumnSource : public GDataFilterSource
{
public:
    explicit GCalcColumnSource(GStdObject* parent);
    ~GCalcColumnSource() override;

    // Replaces the equation text and drops the tree.
    void SetEquation(const cppstring& text);
    // In the user's form.
    const cppstring& GetEquation() const { return fEquation; }
    // The data set of the output column; 0 when it does not exist.
    uint32_t GetOutputDataSetID() const;
    // The rows a row-by-row recompute needs; 0: full recomputes only.
    uint32_t GetIncrementalWindow();

    std::vector<uint32_t> GetInputIDs() override;
    std::vector<uint32_t> GetOutputIDs() override;
    void FilterData(void* trigger) override;
    void DependentObjectDeleted(uint32_t id) override;

    // The written column.
    uint32_t outputColumnID = 0;
    // How input cells without a valid number reach the evaluation.
    bool wantNaNs = true;

private:
    cppstring fEquation;
    // Built from the equation on demand; null until then.
    GTreeNode* fTree = nullptr;
};
