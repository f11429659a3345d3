// The exception value of the portable core, and the common report of an
// allocation failure.
#pragma once

#include <cstdint>
#include <exception>

// Kinds of GException.
enum
{
    kExceptionRaised = 0,        // raised with a code
    kExceptionFromStandard = 1,  // made from a standard-library exception
    kExceptionKind3 = 3
};
// Code of a GException made from a std::bad_alloc.
constexpr int32_t kExceptionCodeBadAlloc = 3;

// Selects the constructor that takes the extra number.
struct GExceptionExtra
{
    int32_t value;
};
// Selects the kind-3 constructor.
struct GExceptionKind3
{
};

class GException
{
public:
    GException() = default;
    explicit GException(int32_t code) : fCode(code) {}
    explicit GException(GExceptionExtra extra) : fExtra(extra.value) {}
    explicit GException(GExceptionKind3) : fKind(kExceptionKind3) {}
    explicit GException(const std::exception* failure);
    GException(const GException& other) = default;
    GException& operator=(const GException& other) = default;
    virtual ~GException();

    int32_t GetKind() const { return fKind; }
    int32_t GetCode() const { return fCode; }
    int32_t GetExtra() const { return fExtra; }

private:
    int32_t fKind = kExceptionRaised;
    int32_t fCode = 0;
    int32_t fExtra = 0;
};

// Traces and shows the allocation failure; the program goes on (platform half).
void OSHandleBadAllocObject();
