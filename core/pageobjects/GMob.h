// What the point and the vectors of an animated meter share: where each of
// their two coordinates comes from (a column or a fixed number), their name,
// colour and current coordinates.  A value object owned by the meter and by
// its options record; written nested inside the meter's record.
#pragma once

#include <cstdint>
#include <ostream>

#include "core/foundation/cppstring.h"
#include "core/resources/GColor.h"

class GFileIO;

class GMob
{
public:
    GMob() = default;
    virtual ~GMob();
    GMob(const GMob&) = default;
    GMob& operator=(const GMob&) = default;

    // The rows the object's columns give: the X column unless X is fixed,
    // else the Y column unless Y is fixed; -1 when both are fixed or the
    // column does not exist.
    int GetPointCount() const;
    // The six shared tags.
    void WriteContents(std::wostream* stream) const;
    // One shared tag; false for any other.
    bool ProcessTag(GFileIO* reader, int tag);
    // The tags up to the block's end tag (or the end of the stream).
    void ReadFromFile(GFileIO* reader);

    uint32_t xColumnID = 0;
    uint32_t yColumnID = 0;
    cppstring name;
    GColor color{0, 0, 0, 0xFFFF, 0};
    bool fixedX = true;
    bool fixedY = true;
    double x = 0.0;
    double y = 0.0;
    bool hidden = false;
};
