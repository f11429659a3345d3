// The model behind a curve fit: a stored data object (type 60) that lives in
// a data set next to its columns.
#pragma once

#include <cstdint>
#include <ostream>

#include "cppstring.h"
#include "GTLXData.h"

class GFunctionModel : public GTLXData
{
public:
    explicit GFunctionModel(GStdObject* parent);
    ~GFunctionModel() override;

    // The FunctionModel element: the data-object tags inside it.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 551 (data: the output stream) writes the element.
    int Message(int message, void* data) override;

    // -1: no model yet.
    int32_t GetModelType() const { return fModelType; }
    // The short name of the built-in equation, or the text of IDSX_FIT.
    cppstring GetFitLabel() const;

private:
    int32_t fModelType = -1;
};
