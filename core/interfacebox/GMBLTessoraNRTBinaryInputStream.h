// The interface box's stored-data binary replies: one column per reply.
// For now only its construction; decoding is still to come.
#pragma once

#include "core/interfacebox/GMBLTessoraBinaryInputStream.h"

class GMBLTessoraNRTBinaryInputStream : public GMBLTessoraBinaryInputStream
{
public:
    explicit GMBLTessoraNRTBinaryInputStream(GMBLSource* source);
};
