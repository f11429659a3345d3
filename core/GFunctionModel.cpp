#include "GFunctionModel.h"

#include "GAssert.h"
#include "GFileIO.h"
#include "GMessages.h"
#include "GStringTable.h"

GFunctionModel::GFunctionModel(GStdObject* parent) : GTLXData(kStdTypeFunctionModel, parent) {}

GFunctionModel::~GFunctionModel() = default;

void GFunctionModel::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr || !WriteOn)
        return;
    WriteStartTag(stream, kTagFunctionModel, true);
    GTLXData::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagFunctionModel, true);
}

bool GFunctionModel::ProcessTag(GFileIO* reader, int tag) { return GTLXData::ProcessTag(reader, tag); }

int GFunctionModel::Message(int message, void* data)
{
    if (message == kMsgWriteYourself)
    {
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    }
    return GTLXData::Message(message, data);
}

// The built-in equation types and their short names join with the model's
// equations; until then every model is of type -1.
cppstring GFunctionModel::GetFitLabel() const { return GetStringByKey(L"IDSX_FIT"); }
