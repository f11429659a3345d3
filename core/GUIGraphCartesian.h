// The x-y graph: traces of columns and function models against a base
// column.
#pragma once

#include "GUIGraph2D.h"

class GUIGraphCartesian : public GUIGraph2D
{
public:
    explicit GUIGraphCartesian(GStdObject* parent);
    ~GUIGraphCartesian() override;

    // The kTagPageGraphCartesian element.
    void WriteToXMBLStream(std::wostream* stream) override;
};
