/*
 * Runs the UTF-8 and single-byte conversions of GCodecvtUTF8 directly, with no stream or file
 * around them. Bytes builds input, Out and In do one conversion each into a guarded buffer, and
 * the tests compare the result code, the converted text and the consumed count. The mbstate_t
 * carries a byte order mark flag: with 0 the mark is still to be written, with 1 it is not. Out
 * works on the caller's state, so successive calls can show the flag change, while In makes its
 * own and checks that decoding leaves it alone. Two tests call In in a loop and add a U+FFFD for
 * each error, which is how a whole input with bad bytes gets read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/foundation/GCodecvtUTF8.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/UTF8SequenceCases.h"

namespace
{
typedef std::codecvt_base::result Result;

std::mbstate_t State(uint32_t flag)
{
    // A local mbstate_t starts with undefined content, so all of it is zeroed before the flag is
    // stored in it.
    std::mbstate_t state;
    std::memset(&state, 0, sizeof(state));
    SetByteOrderMarkFlag(state, flag);
    return state;
}

// Takes ints because a brace list of char would reject values such as 0xC3 as narrowing where char
// is signed. The bytes are appended one by one, so a zero byte would be kept and not end the
// string.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(char(v));
    return s;
}

struct OutResult
{
    Result result;
    std::string bytes;
    // Counted in wide characters of the source; the field of the same name in InResult counts
    // bytes.
    size_t consumed;
};

// room is the number of bytes the facet may write. The facet is new on each call, so whatever
// carries over between two calls does so through state alone.
OutResult Out(const std::wstring& text, std::mbstate_t& state, size_t room)
{
    GCodecvtUTF8 facet;
    // One byte more than the facet is told about. It must still hold the filler afterwards, and it
    // keeps the buffer non-empty when room is 0.
    std::vector<char> buffer(room + 1, '\x55');
    const wchar_t* fromNext = nullptr;
    char* toNext = nullptr;
    Result r = facet.out(state, text.data(), text.data() + text.size(), fromNext, buffer.data(),
                         buffer.data() + room, toNext);
    EXPECT_EQ('\x55', buffer[room]) << "wrote past the end";
    // Both sizes come from the next pointers, so the facet has to set them for a partial result
    // too, when nothing was converted.
    return {r, std::string(buffer.data(), toNext), size_t(fromNext - text.data())};
}

struct InResult
{
    Result result;
    std::wstring text;
    size_t consumed;
};

// Each call begins with a fresh state, so nothing of a cut sequence is remembered: the caller has
// to pass its bytes again together with the ones that follow. room counts wide characters.
InResult In(int32_t encoding, const std::string& bytes, size_t room = 64)
{
    GCodecvtUTF8 facet(encoding);
    std::mbstate_t state = State(1);
    std::vector<wchar_t> buffer(room + 1, L'#');
    const char* fromNext = nullptr;
    wchar_t* toNext = nullptr;
    Result r = facet.in(state, bytes.data(), bytes.data() + bytes.size(), fromNext, buffer.data(),
                        buffer.data() + room, toNext);
    EXPECT_EQ(L'#', buffer[room]) << "wrote past the end";
    EXPECT_EQ(1u, GetByteOrderMarkFlag(state)) << "input changed the state";
    return {r, std::wstring(buffer.data(), toNext), size_t(fromNext - bytes.data())};
}
}

// The table holds the last code of each length and the first of the next (0x7F and 0x80, 0x7FF and
// 0x800, 0xFFFF and 0x10000) and the neighbours of the surrogates. For 0x20AC the top four bits
// give E2, the next six (0x02) give 82 and the last six (0x2C) give AC.
TEST(CodecvtUTF8, EncodesEveryFormLength)
{
    struct Case
    {
        uint32_t c;
        std::string bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7F, Bytes({0x7F})},
        {0x80, Bytes({0xC2, 0x80})},
        {0xE9, Bytes({0xC3, 0xA9})},
        {0x7FF, Bytes({0xDF, 0xBF})},
        {0x800, Bytes({0xE0, 0xA0, 0x80})},
        {0x20AC, Bytes({0xE2, 0x82, 0xAC})},
        {0xD7FF, Bytes({0xED, 0x9F, 0xBF})},
        {0xE000, Bytes({0xEE, 0x80, 0x80})},
        {0xFFFE, Bytes({0xEF, 0xBF, 0xBE})},
        {0xFFFF, Bytes({0xEF, 0xBF, 0xBF})},
        {0x10000, Bytes({0xF0, 0x90, 0x80, 0x80})},
        {0x1F600, Bytes({0xF0, 0x9F, 0x98, 0x80})},
        {0x10FFFF, Bytes({0xF4, 0x8F, 0xBF, 0xBF})},
    };
    for (const Case& c : cases)
    {
        std::mbstate_t state = State(1);
        // One wchar_t has to hold the whole code, 0x10FFFF included, so the tests rely on a 32-bit
        // wchar_t as on Linux.
        std::wstring text(1, wchar_t(c.c));
        OutResult r = Out(text, state, 6);
        EXPECT_EQ(std::codecvt_base::ok, r.result) << std::hex << c.c;
        EXPECT_EQ(c.bytes, r.bytes) << std::hex << c.c;
        // The decoder gives the same value back.
        InResult back = In(1, c.bytes);
        EXPECT_EQ(std::codecvt_base::ok, back.result) << std::hex << c.c;
        EXPECT_EQ(text, back.text) << std::hex << c.c;
    }
}

TEST(CodecvtUTF8, WritesACodeThatIsNoCharacterAsTheReplacementCharacter)
{
    // Surrogates and codes above U+10FFFF have no UTF-8 form; the characters
    // around them are written as they are.
    for (uint32_t code : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0x1FFFFFu, 0x200000u, 0x7FFFFFFFu,
                          0x80000000u, 0xFFFFFFFFu})
    {
        std::mbstate_t state = State(1);
        std::wstring text = L"a";
        // Where wchar_t is signed, the codes from 0x80000000 up turn negative here. A range check
        // on the signed value would take them for codes below 0x80.
        text += wchar_t(code);
        text += L"z";
        OutResult r = Out(text, state, 16);
        EXPECT_EQ(std::codecvt_base::ok, r.result) << std::hex << code;
        EXPECT_EQ(Bytes({0x61, 0xEF, 0xBF, 0xBD, 0x7A}), r.bytes) << std::hex << code;
        // The bad code counts as one consumed character although three bytes stand for it in the
        // output.
        EXPECT_EQ(3u, r.consumed) << std::hex << code;
    }
}

TEST(CodecvtUTF8, WritesTheMarkOnceWithTheFirstCharacter)
{
    std::mbstate_t state = State(0);
    OutResult first = Out(L"A", state, 6);
    EXPECT_EQ(std::codecvt_base::ok, first.result);
    EXPECT_EQ(Bytes({0xEF, 0xBB, 0xBF, 0x41}), first.bytes);
    EXPECT_EQ(1u, GetByteOrderMarkFlag(state));

    // The state is passed on with its flag now 1, so the same text comes out without the three
    // mark bytes.
    OutResult second = Out(L"A", state, 6);
    EXPECT_EQ("A", second.bytes);
}

TEST(CodecvtUTF8, MarkNeverCostsTheFollowingCharacter)
{
    // Six bytes hold the mark but not the mark and a four-byte form.
    std::mbstate_t state = State(0);
    // The mark and the first character go out together or not at all: 3 + 4 bytes do not fit into
    // 6. A mark written alone would leave the caller with output but no consumed character.
    OutResult tooSmall = Out(L"\U0001F600", state, 6);
    EXPECT_EQ(std::codecvt_base::partial, tooSmall.result);
    EXPECT_EQ("", tooSmall.bytes);
    EXPECT_EQ(0u, tooSmall.consumed);
    EXPECT_EQ(0u, GetByteOrderMarkFlag(state)) << "state must stay unchanged";

    // The flag is still 0 after the partial result, so the repeated call with one byte more writes
    // the mark as well.
    OutResult enough = Out(L"\U0001F600", state, 7);
    EXPECT_EQ(std::codecvt_base::ok, enough.result);
    EXPECT_EQ(Bytes({0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80}), enough.bytes);
    EXPECT_EQ(1u, GetByteOrderMarkFlag(state));

    // The largest form with the mark needs seven bytes.
    std::mbstate_t fresh = State(0);
    EXPECT_EQ(std::codecvt_base::partial, Out(L"\U0010FFFF", fresh, 6).result);
    EXPECT_EQ(7u, Out(L"\U0010FFFF", fresh, 7).bytes.size());
}

TEST(CodecvtUTF8, EmptyInputWritesNothingNotEvenTheMark)
{
    std::mbstate_t state = State(0);
    OutResult r = Out(L"", state, 16);
    // Without a first character there is nothing for the mark to go with. The flag stays 0, and
    // the mark remains due for a later call.
    EXPECT_EQ(std::codecvt_base::partial, r.result);
    EXPECT_EQ("", r.bytes);
    EXPECT_EQ(0u, GetByteOrderMarkFlag(state));
}

TEST(CodecvtUTF8, OutputStopsBeforeACharacterThatDoesNotFit)
{
    std::mbstate_t state = State(1);
    // A and B use two of the four bytes, and the euro sign needs three. The result is ok because
    // something was converted, so the caller has to see from consumed (2 of 4) that text is left.
    // C would fit but must not overtake the euro sign. The literal is split because C would be
    // read as another hex digit.
    OutResult r = Out(L"AB\x20AC" L"C", state, 4);
    EXPECT_EQ(std::codecvt_base::ok, r.result);
    EXPECT_EQ("AB", r.bytes);
    EXPECT_EQ(2u, r.consumed);
}

TEST(CodecvtUTF8, DecodesUTF8ByTheRules)
{
    // An error stops just past the maximal ill-formed part (its caller puts
    // one U+FFFD for it); a well-formed start cut by the end waits for more.
    struct Case
    {
        const char* name;
        std::string bytes;
        // Partial stands for no progress: 41 E2 82 gives ok with the A and 1 byte consumed, while
        // E2 82 alone gives partial with 0.
        Result result;
        std::wstring text;
        // On an error this includes the characters before the bad part and the part itself. For 41
        // E2 82 41 that is 1 + 2 = 3, so the last 41 is read next. E0 80 AF counts only 1, because
        // 80 may not follow E0 and so does not belong to the part.
        size_t consumed;
    } cases[] = {
        {"two-byte", Bytes({0xC3, 0xA9}), std::codecvt_base::ok, L"\xE9", 2},
        {"mark is a character", Bytes({0xEF, 0xBB, 0xBF, 0x41}), std::codecvt_base::ok, L"\xFEFF" L"A", 4},
        {"noncharacter", Bytes({0xEF, 0xBF, 0xBE}), std::codecvt_base::ok, L"\xFFFE", 3},
        {"cut sequence after a character", Bytes({0x41, 0xE2, 0x82}), std::codecvt_base::ok, L"A", 1},
        {"cut sequence alone", Bytes({0xE2, 0x82}), std::codecvt_base::partial, L"", 0},
        {"cut four-byte sequence", Bytes({0xF4, 0x8F, 0xBF}), std::codecvt_base::partial, L"", 0},
        {"empty", "", std::codecvt_base::partial, L"", 0},
        {"stray continuation", Bytes({0x41, 0x80, 0x42}), std::codecvt_base::error, L"A", 2},
        {"missing continuation", Bytes({0xE2, 0x41, 0x42}), std::codecvt_base::error, L"", 1},
        {"missing third byte", Bytes({0x41, 0xE2, 0x82, 0x41}), std::codecvt_base::error, L"A", 3},
        {"overlong zero", Bytes({0xC0, 0x80}), std::codecvt_base::error, L"", 1},
        {"overlong three-byte", Bytes({0xE0, 0x80, 0xAF}), std::codecvt_base::error, L"", 1},
        {"surrogate", Bytes({0xED, 0xA0, 0x80}), std::codecvt_base::error, L"", 1},
        {"above U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), std::codecvt_base::error, L"", 1},
        {"five-byte lead", Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), std::codecvt_base::error, L"", 1},
        {"cut by a lead byte", Bytes({0xF1, 0x80, 0x80, 0xE1, 0x80}), std::codecvt_base::error, L"", 3},
    };
    for (const Case& c : cases)
    {
        InResult r = In(1, c.bytes);
        EXPECT_EQ(c.result, r.result) << c.name;
        EXPECT_EQ(c.text, r.text) << c.name;
        EXPECT_EQ(c.consumed, r.consumed) << c.name;
    }
}

TEST(CodecvtUTF8, TheStandardsSequencesDecodeWithOneReplacementPerIllFormedPart)
{
    for (const UTF8SequenceCase& c : UTF8SequenceCases())
    {
        // As the stream buffer reads: a U+FFFD for each error, then on.
        std::wstring text;
        const char* from = c.bytes.data();
        const char* end = from + c.bytes.size();
        while (from < end)
        {
            // Passes everything that is left, so a sequence looks cut only where the input really
            // ends. Text longer than the 64 characters of room just takes more passes.
            InResult r = In(1, std::string(from, end));
            text += r.text;
            if (r.result == std::codecvt_base::error)
                text += L'\xFFFD';
            // Has to be an ASSERT: with nothing consumed the loop would never end. A case whose
            // bytes end in a cut sequence would stop here too.
            ASSERT_GT(r.consumed, 0u) << c.name;
            from += r.consumed;
        }
        EXPECT_EQ(c.text, text) << c.name;
        // The length counts whole characters only: each ill-formed part
        // starts right after the "a".
        GCodecvtUTF8 facet;
        std::mbstate_t state = State(1);
        const size_t firstBad = c.wellFormed ? c.bytes.size() : 1;
        // The limit of 100 counts characters, so a well-formed case must not have more than that
        // or its length would come out short.
        EXPECT_EQ(int(firstBad), facet.length(state, c.bytes.data(), end, 100)) << c.name;
    }
}

// The facet read as the stream buffer reads it: a U+FFFD for each error and
// for a sequence the end cuts.
std::wstring DecodeAsTheStreamDoes(const std::string& bytes)
{
    std::wstring text;
    const char* from = bytes.data();
    const char* end = from + bytes.size();
    while (from < end)
    {
        InResult r = In(1, std::string(from, end));
        text += r.text;
        if (r.result == std::codecvt_base::error)
            text += L'\xFFFD';
        else if (r.consumed < size_t(end - from) && r.text.empty())
        {
            // Reached when bytes are left but gave neither a character nor an error, which means
            // the end cuts a sequence. 41 E2 82 gives the A in the first pass, then 0 consumed in
            // the second, and one U+FFFD stands for both remaining bytes. Without the break the
            // loop would not end.
            text += L'\xFFFD';
            break;
        }
        from += r.consumed;
    }
    return text;
}

// The document reader and the text conversion (GLib's validation, then the
// facet's rules for what it refuses) read every short sequence alike, and
// what they read is characters only: every pair of bytes, and every lead of
// three bytes and more with continuation bytes at and around their bounds.
TEST(CodecvtUTF8, EveryShortSequenceReadsAlikeInTheStreamAndTheTextConversion)
{
    std::vector<std::string> sequences;
    // Starts at 1, so no input contains a zero byte. This gives 255 * 255 = 65025 pairs.
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; ++b)
            sequences.push_back(Bytes({a, b}));
    // 7F and C0 lie just outside the range of continuation bytes. 8F and 90 are bounds of the
    // second byte after F4 and F0, 9F and A0 after ED and E0.
    const int bounds[] = {0x7F, 0x80, 0x81, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0};
    for (int lead = 0xE0; lead <= 0xFF; ++lead)
        for (int b : bounds)
            for (int c : bounds)
            {
                sequences.push_back(Bytes({lead, b, c}));
                for (int d : bounds)
                    sequences.push_back(Bytes({lead, b, c, d}));
            }
    for (const std::string& sequence : sequences)
    {
        // The z makes an incomplete sequence fail at a byte that cannot continue it, not at the
        // end of the input. Both letters must survive, so a decoder that swallows a byte too many
        // is noticed.
        const std::string bytes = "a" + sequence + "z";
        const std::wstring stream = DecodeAsTheStreamDoes(bytes);
        const cppstring converted = ConvertUTF8ToWide(bytes);
        // ASSERT stops at the first difference; otherwise one broken rule could report thousands
        // of sequences.
        ASSERT_EQ(stream, std::wstring(converted)) << ::testing::PrintToString(bytes);
        for (wchar_t c : stream)
            ASSERT_TRUE(IsUnicodeScalarValue(uint32_t(c))) << ::testing::PrintToString(bytes);
        // Text that has been converted once, with its U+FFFD characters, must come through UTF-8
        // and back unchanged.
        ASSERT_EQ(converted, ConvertUTF8ToWide(ConvertWideToUTF8(converted))) << ::testing::PrintToString(bytes);
    }
}

TEST(CodecvtUTF8, InputStopsWhenTheRoomIsUsedUp)
{
    InResult r = In(1, "ABC", 2);
    EXPECT_EQ(std::codecvt_base::ok, r.result);
    EXPECT_EQ(L"AB", r.text);
    EXPECT_EQ(2u, r.consumed);

    // With no room UTF-8 input reports partial, unlike the single-byte encodings, which report ok.
    EXPECT_EQ(std::codecvt_base::partial, In(1, "ABC", 0).result);
}

TEST(CodecvtUTF8, SingleByteEncodings)
{
    std::string bytes = Bytes({0x80, 0x81, 0xE9, 0x41});
    InResult cp1252 = In(2, bytes);
    EXPECT_EQ(std::codecvt_base::ok, cp1252.result);
    // Byte 0x81 has no character in this code page and becomes a zero character. The expected text
    // is put together in pieces because a zero inside a literal would end it.
    EXPECT_EQ(std::wstring(L"\x20AC") + wchar_t(0) + L"\xE9" L"A", cp1252.text);

    InResult latin1 = In(0, bytes);
    EXPECT_EQ(std::codecvt_base::ok, latin1.result);
    EXPECT_EQ(L"\x80\x81\xE9" L"A", latin1.text);

    // The code page's unassigned bytes and a few assigned ones.
    InResult table = In(2, Bytes({0x8D, 0x8F, 0x90, 0x9D, 0x9F, 0x8A, 0x99, 0xA0, 0xFF}));
    EXPECT_EQ(std::wstring({0, 0, 0, 0, 0x178, 0x160, 0x2122, 0xA0, 0xFF}), table.text);

    // As many as there is room for; ok also with no room at all.
    InResult limited = In(2, bytes, 2);
    EXPECT_EQ(std::codecvt_base::ok, limited.result);
    // A caller of these encodings must look at the consumed count, since ok alone does not mean
    // progress.
    EXPECT_EQ(2u, limited.consumed);
    EXPECT_EQ(std::codecvt_base::ok, In(0, bytes, 0).result);

    // An unknown kind converts nothing.
    InResult unknown = In(7, bytes);
    EXPECT_EQ(std::codecvt_base::ok, unknown.result);
    EXPECT_EQ(0u, unknown.consumed);
}

TEST(CodecvtUTF8, LengthCountsWholeValidSequences)
{
    GCodecvtUTF8 utf8;
    std::mbstate_t state = State(0);
    struct Case
    {
        std::string bytes;
        // A number of characters, while the result is in bytes: with max 1, C3 A9 41 gives 2. A
        // cut sequence and a stray byte both just end the count.
        size_t max;
        int length;
    } cases[] = {
        {Bytes({0xC3, 0xA9, 0x41}), 1, 2},
        {Bytes({0xC3, 0xA9, 0x41}), 5, 3},
        {Bytes({0x41, 0xE2, 0x82}), 5, 1},
        {Bytes({0x41, 0x80, 0x42}), 5, 1},
        {Bytes({0x41, 0x42}), 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.length, utf8.length(state, c.bytes.data(), c.bytes.data() + c.bytes.size(), c.max))
            << c.max;
    EXPECT_EQ(0u, GetByteOrderMarkFlag(state));

    GCodecvtUTF8 narrow(2);
    std::string bytes = Bytes({0x80, 0x81, 0xE9});
    // With one byte per character the answer is the smaller of the byte count and max; the
    // unassigned 0x81 counts as well.
    EXPECT_EQ(2, narrow.length(state, bytes.data(), bytes.data() + 3, 2));
    EXPECT_EQ(3, narrow.length(state, bytes.data(), bytes.data() + 3, 10));
}

TEST(CodecvtUTF8, FixedAnswers)
{
    GCodecvtUTF8 utf8;
    EXPECT_EQ(1, utf8.mode);
    // 0 stands for a varying number of bytes per character, 1 for exactly one.
    EXPECT_EQ(0, utf8.encoding());
    // The mark is not included, so the first character written with it can take 7 bytes.
    EXPECT_EQ(4, utf8.max_length());
    EXPECT_FALSE(utf8.always_noconv());
    GCodecvtUTF8 narrow(2);
    EXPECT_EQ(1, narrow.encoding());
    EXPECT_EQ(1, narrow.max_length());

    std::mbstate_t state = State(0);
    char buffer[4];
    char* next = nullptr;
    // The flag is 0 here, yet unshift writes no mark and sets next to the start of the buffer.
    EXPECT_EQ(std::codecvt_base::ok, utf8.unshift(state, buffer, buffer + 4, next));
    EXPECT_EQ(buffer, next);
}
