// The identity of one device port: the kind of link, where the hardware is
// found and what the user sees it called.  A plain value that owns what it
// holds; documents keep it as one line of attribute text.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/foundation/cppstring.h"

class GPortRef
{
public:
    GPortRef() = default;
    GPortRef(const GPortRef& other) = default;
    // The second location is the location; for USB the numbers are the
    // vendor and the product ID.  The blob bytes are copied when both the
    // pointer and the size are given.
    GPortRef(int32_t type, const cppstring& portLocation, const cppstring& name, int32_t first, int32_t second,
             const uint8_t* blobBytes = nullptr, uint32_t blobBytesSize = 0);
    virtual ~GPortRef() = default;

    // Copies every member, the blob's bytes too.
    GPortRef& operator=(const GPortRef& other) = default;
    // Port type, the three texts, the first two numbers and the blob; the
    // third number is not compared.
    bool operator==(const GPortRef& other) const;
    bool operator!=(const GPortRef& other) const { return !(*this == other); }

    // The attribute text: <PortRef PortType="-1" Location="" DisplayName="" />
    // on one line.  In the values '"', '&', '<' and '>' are written as
    // "&quot;", "&amp;", "&lt;" and "&gt;"; other characters as they are.
    void WriteAttributes(std::wostream* stream) const;
    void ToAttributeString(cppstring* text) const;
    // Reads port type, location and display name of an attribute text into
    // this reference; an attribute that is missing or has an empty value
    // leaves its member alone.  The second location, the numbers and the
    // blob are never touched.  Always -1.
    int32_t ParseAttributes(const cppstring& text);
    // The characters up to the first '>' of the stream, parsed as above; -1.
    int32_t ReadAttributes(std::wistream* stream);

    // Optional platform data; null exactly when the size is 0.
    const uint8_t* GetBlob() const { return fBlob.empty() ? nullptr : fBlob.data(); }
    uint32_t GetBlobSize() const { return uint32_t(fBlob.size()); }
    // Replaces the blob with a copy of the bytes (none for a null pointer or
    // a size of 0).
    void SetBlob(const uint8_t* bytes, uint32_t size);

    // -1: no port; 0 serial, 2 USB, 3 Bluetooth.
    int32_t portType = -1;
    cppstring location;
    cppstring secondLocation;
    cppstring displayName;
    int32_t firstNumber = 0;    // USB: vendor ID
    int32_t secondNumber = 0;   // USB: product ID
    int32_t thirdNumber = 0;    // copied, never compared

private:
    std::vector<uint8_t> fBlob;
};
