// The interface box's sample byte converters: big-endian decoding, each
// converter's value and width, the undersampling wrapper and the factory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverterFourBytesToPhotogate.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverterTwoBytesToMeters.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverterTwoBytesToVoltage.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverterUndersample.h"

namespace
{
using Bytes = std::vector<uint8_t>;
using ConverterPtr = std::unique_ptr<GMBLInputStreamBinaryConverter>;

// The factory returns a raw pointer that the caller owns; an unknown type gives an empty pointer,
// which the tests compare with nullptr.
ConverterPtr Make(int32_t type) { return ConverterPtr(MakeInputStreamBinaryConverter(type)); }

// High byte first, as the converters read it: 0x1234 becomes {0x12, 0x34}.
Bytes Word(uint16_t word) { return {uint8_t(word >> 8), uint8_t(word & 0xFF)}; }

TEST(InterfaceBoxBinaryConverters, FieldsAreBigEndian)
{
    const Bytes word = {0x12, 0x34};
    EXPECT_EQ(PtrToUnsignedShort(word.data()), 0x1234);
    const Bytes count = {0x00, 0x00, 0x01, 0x00};
    EXPECT_EQ(PtrToUnsignedInt(count.data()), 256u);
    EXPECT_EQ(PtrToInteger(count.data()), 256);
    // The top bit is set, so the same bytes differ by 2^32 between the two readers: 2147483649
    // unsigned, -2147483647 signed.
    const Bytes high = {0x80, 0x00, 0x00, 0x01};
    EXPECT_EQ(PtrToUnsignedInt(high.data()), 0x80000001u);
    EXPECT_EQ(PtrToInteger(high.data()), -2147483647);
}

TEST(InterfaceBoxBinaryConverters, EachOperationTypeGivesItsValueAndWidth)
{
    struct Case
    {
        const char* name;
        int32_t type;
        Bytes bytes;
        int32_t width;
        double value;
    };
    // Times count 0.1 ms ticks: 0x2710 is 10000 ticks, or 1 s. Voltages use the upper 12 bits of
    // the word: 0xFFF0 gives 4095, the full scale, and 0x800F gives 2048, about 2.5006 V. The same
    // 12 bits spread over -10 to 10 V for type 3, so a zero word there means -10 V.
    const std::vector<Case> cases = {
        {"signed count", 11, {0xFF, 0xFF, 0xFF, 0xFE}, 4, -2.0},
        {"unsigned count", 10, {0xFF, 0xFF, 0xFF, 0xFE}, 4, 4294967294.0},
        {"time", 1, {0x00, 0x00, 0x27, 0x10}, 4, 1.0},
        {"negative time", 1, {0xFF, 0xFF, 0xD8, 0xF0}, 4, -1.0},
        {"photogate, raw ticks", 7, {0x00, 0x00, 0x00, 0x19}, 4, 25.0},
        {"0-5 V full scale", 2, Word(0xFFF0), 2, 5.0},
        {"0-5 V zero", 2, Word(0), 2, 0.0},
        {"0-5 V low nibble ignored", 2, Word(0x800F), 2, 2048 * 5.0 / 4095.0},
        {"+-10 V full scale", 3, Word(0xFFF0), 2, 10.0},
        {"+-10 V zero word", 3, Word(0), 2, -10.0},
        {"motion, the word itself", 6, Word(0xFFFF), 2, 65535.0},
        {"motion small", 6, Word(19), 2, 19.0},
    };
    for (const Case& c : cases)
    {
        const ConverterPtr converter = Make(c.type);
        ASSERT_NE(converter, nullptr) << c.name;
        EXPECT_EQ(converter->GetType(), c.type) << c.name;
        EXPECT_EQ(converter->GetByteCount(), c.width) << c.name;
        // The tolerance is 1e-9 up to a magnitude of 1 and grows with the value beyond that, so
        // the zero cases keep some room too.
        EXPECT_NEAR(converter->Convert(c.bytes.data()), c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.name;
    }
}

TEST(InterfaceBoxBinaryConverters, ThePhotogateModeFlagGivesSeconds)
{
    const ConverterPtr photogate = Make(7);
    ASSERT_NE(dynamic_cast<GMBLInputStreamBinaryConverterFourBytesToPhotogate*>(photogate.get()), nullptr);
    const Bytes count = {0x00, 0x00, 0x00, 0x19};
    photogate->SetMode(true);
    // 0x19 is 25 ticks, and 25 ticks of 0.4 microseconds are 0.00001 s.
    EXPECT_NEAR(photogate->Convert(count.data()), 0.00001, 1e-15);
    photogate->Reset();
    EXPECT_TRUE(photogate->GetMode()) << "a reset keeps the mode";
    photogate->SetMode(false);
    EXPECT_EQ(photogate->Convert(count.data()), 25.0);
    // Only the photogate reads the flag.
    const ConverterPtr counter = Make(10);
    counter->SetMode(true);
    EXPECT_EQ(counter->Convert(count.data()), 25.0);
}

TEST(InterfaceBoxBinaryConverters, TheUndersampleWrapperPassesOnlyTheMotionWindow)
{
    struct Case
    {
        uint16_t reading;
        bool passes;
    };
    // Both ends belong to the window: 20 and 60000 pass, while 19 and 60001 do not.
    const Case cases[] = {{0, false}, {19, false}, {20, true}, {1234, true}, {60000, true}, {60001, false},
                          {65535, false}};
    // The factor does not change what Convert returns: with 3 as with 1, each call gives its
    // reading or a gap.
    for (int32_t factor : {1, 3})
    {
        // The converter has to be released to the wrapper. With get() the temporary pointer would
        // delete it at the end of this statement and leave the wrapper with a dangling one.
        GMBLInputStreamBinaryConverterUndersample wrapper(Make(6).release(), factor);
        EXPECT_EQ(wrapper.GetFactor(), factor);
        for (const Case& c : cases)
        {
            const Bytes bytes = Word(c.reading);
            const double value = wrapper.Convert(bytes.data());
            if (c.passes)
                EXPECT_EQ(value, double(c.reading)) << c.reading << " factor " << factor;
            else
                EXPECT_TRUE(std::isnan(value)) << c.reading << " factor " << factor;
        }
    }
    // The same readings without the wrapper all come through, even 0 and 65535, so the window
    // belongs to the wrapper and not to the motion converter.
    GMBLInputStreamBinaryConverterTwoBytesToMeters plain(6);
    for (const Case& c : cases)
    {
        const Bytes bytes = Word(c.reading);
        EXPECT_EQ(plain.Convert(bytes.data()), double(c.reading)) << c.reading;
    }
}

// Wrapping a counter, the wrapper reads the counter's four bytes.
TEST(InterfaceBoxBinaryConverters, AWrappedCounterReadsItsFourBytes)
{
    GMBLInputStreamBinaryConverterUndersample count(Make(11).release(), 2);
    const Bytes bytes = {0x00, 0x00, 0x01, 0x00};
    // Read as a two-byte word, the field would be 0; the 256 sits in the last two bytes.
    EXPECT_EQ(count.Convert(bytes.data()), 256.0);
}

TEST(InterfaceBoxBinaryConverters, TheFactoryHasConvertersOnlyForKnownTypes)
{
    // Both types share the voltage converter and the 0 to 5 V scale of type 2, but each keeps its
    // own type number.
    for (int32_t type : {4, 5})
    {
        const ConverterPtr converter = Make(type);
        EXPECT_NE(dynamic_cast<GMBLInputStreamBinaryConverterTwoBytesToVoltage*>(converter.get()), nullptr) << type;
        EXPECT_EQ(converter->GetType(), type);
        const Bytes bytes = Word(0xFFF0);
        EXPECT_DOUBLE_EQ(converter->Convert(bytes.data()), 5.0) << type;
    }
    for (int32_t type : {-1, 0, 8, 9, 12, 13, 100})
        EXPECT_EQ(Make(type), nullptr) << type;
    for (int32_t type : {1, 2, 3, 6, 7, 10, 11})
        EXPECT_NE(Make(type), nullptr) << type;
    // The base converter has no field.
    GMBLInputStreamBinaryConverter base(9);
    const Bytes bytes = {1, 2, 3, 4};
    EXPECT_EQ(base.GetByteCount(), 0);
    EXPECT_TRUE(std::isnan(base.Convert(bytes.data())));
}
}
