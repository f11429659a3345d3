// The interface box's replies in text mode: brace records of numbers, read
// one record at a time.
#pragma once

#include "core/interfacebox/GMBLInputStream.h"

class GMBLTessoraTextInputStream : public GMBLInputStream
{
public:
    explicit GMBLTessoraTextInputStream(GMBLSource* source = nullptr) : GMBLInputStream(source) {}

    // The values of the record at the front, consuming it up to the next
    // "{" (the whole buffer when there is none).  Stray characters in front
    // of the first "{" are dropped and give no values; a complete record
    // that gives no value is passed over.
    int32_t ProcessNextRecord(std::vector<double>* values) override;
    int32_t CountBlocks() override;
};
