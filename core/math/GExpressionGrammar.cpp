/*
 * Cuts the equation text into tokens and turns them into a tree by operator precedence.
 * ParseExpressionTokens starts a run that pulls one token at a time from the scanner and keeps
 * finished operands on one stack and open operators, parentheses and calls on another. A token
 * that binds no tighter than the stacked operators first has them reduced to nodes. Scanner state
 * and token value are globals, so parses cannot overlap, and BeginExpressionScan must come before
 * each one. A failure is reported from the last token's text, and the nodes built so far are left
 * for the front end to delete.
 */
#include "core/math/GExpressionGrammar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <vector>

#include "core/math/GExpressionFunctions.h"
#include "core/math/GExpressionParser.h"
#include "core/math/GTreeNode.h"

// A token without a value leaves the old contents in place, so read only the field that fits the
// returned token code.
GExpressionTokenValue gExpressionTokenValue;

// --- Scanner -----------------------------------------------------------------------

namespace
{
// ReadParserInput uses one byte of this for a closing zero, so a full read yields 2047 bytes.
constexpr size_t kInputBufferBytes = 2048;

struct GScannerState
{
    std::string window;       // bytes read from the input and not yet consumed
    size_t position = 0;      // the next byte of window
    bool inputDone = false;
    bool ended = false;       // "$" was read
    bool commaMode = false;
    std::string tokenText;
    std::vector<char> chunk;
};

GScannerState gScanner;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Letters, "_", "[", "]", bytes from 127 on and control bytes but tab, LF and CR.
bool IsNameByte(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '[' || c == ']' || c >= 127 ||
           (c >= 0 && c < 32 && c != '\t' && c != '\n' && c != '\r');
}

// The byte at offset from the read position, reading on as needed; -1 past the end.
int Byte(size_t offset)
{
    // Reading may shift the window, so callers keep offsets from the read position, not pointers
    // or indexes into window.
    GScannerState& s = gScanner;
    while (s.position + offset >= s.window.size())
    {
        if (s.inputDone)
            return -1;
        if (s.chunk.size() < kInputBufferBytes)
            s.chunk.assign(kInputBufferBytes, 0);
        size_t count = ReadParserInput(s.chunk.data(), s.chunk.size());
        if (count == 0)
        {
            // Zero means that more input has been set up and the read is tried again; any other
            // value makes the end final.
            if (ScannerWrap() == 0)
                continue;
            s.inputDone = true;
            return -1;
        }
        // Consumed bytes are dropped only after more than 2048 have piled up, which avoids
        // shifting the string often. The offset stays valid because it counts from position, which
        // moves back together with the bytes.
        if (s.position > kInputBufferBytes)
        {
            s.window.erase(0, s.position);
            s.position = 0;
        }
        s.window.append(s.chunk.data(), count);
    }
    // The cast gives the bytes of UTF-8 sequences as 128 to 255, so they count as name bytes and
    // are not mistaken for the end.
    return static_cast<unsigned char>(s.window[s.position + offset]);
}

size_t CountDigits(size_t from)
{
    size_t n = 0;
    while (IsDigit(Byte(from + n)))
        ++n;
    return n;
}

// An exponent at offset: its length, 0 when there is none.
size_t ExponentLength(size_t at)
{
    int c = Byte(at);
    if (c != 'e' && c != 'E')
        return 0;
    size_t signLength = (Byte(at + 1) == '+' || Byte(at + 1) == '-') ? 1 : 0;
    size_t digits = CountDigits(at + 1 + signLength);
    // "e-3" gives 1 + 1 + 1 = 3. A bare "e" or "e+" gives 0, so the number stops before the
    // letter, which then starts a name.
    return digits > 0 ? 1 + signLength + digits : 0;
}

// A number with the decimal mark at the read position: its length, 0 when none.
size_t NumberLength(char mark)
{
    // With ".", both "12" and ".5" are numbers, and "12." gives 2, leaving the point unread. With
    // ",", a comma followed by a digit is required, so a plain "12" gives 0.
    size_t whole = CountDigits(0);
    size_t length = 0;
    if (Byte(whole) == mark && IsDigit(Byte(whole + 1)))
        length = whole + 1 + CountDigits(whole + 1);
    else if (mark == '.' && whole > 0)
        length = whole;
    return length > 0 ? length + ExponentLength(length) : 0;
}

// "!" or "@", digits and one more byte but LF: its length, 0 when none.
// Digits past the largest object ID make no reference: the marker stands
// alone and is refused as a lone marker is.
size_t ColumnReferenceLength()
{
    size_t digits = CountDigits(1);
    if (digits == 0)
        return 0;
    // The test inside the loop stops as soon as the value passes 4294967295, so the 64-bit sum
    // cannot overflow however many digits follow.
    uint64_t id = 0;
    for (size_t i = 0; i < digits; ++i)
    {
        id = id * 10 + uint64_t(Byte(1 + i) - '0');
        if (id > UINT32_MAX)
            return 0;
    }
    // "!12!" takes 4 bytes. "!12" at the end of the text takes 3, with the 2 as closing byte,
    // while "!5" there is no reference.
    int last = Byte(1 + digits);
    if (last >= 0 && last != '\n')
        return digits + 2;
    // The last digit stands as the closing byte.
    return digits >= 2 ? digits + 1 : 0;
}

// A text that ends early fails on the -1 from Byte. After a match the bytes are in the window, so
// the caller may step over them.
bool Matches(const char* text)
{
    for (size_t i = 0; text[i] != '\0'; ++i)
        if (Byte(i) != static_cast<unsigned char>(text[i]))
            return false;
    return true;
}

// The bytes must already have been looked at through Byte; otherwise they may not be in the window
// yet.
void Take(size_t length)
{
    GScannerState& s = gScanner;
    s.tokenText.assign(s.window, s.position, length);
    s.position += length;
}
}

int ScanExpressionToken()
{
    GScannerState& s = gScanner;
    GExpressionTokenValue& value = gExpressionTokenValue;
    for (;;)
    {
        // Cleared first so that the end of the text leaves an empty token text, which
        // ReportParseError tests for.
        s.tokenText.clear();
        if (s.ended)
            return kTokenEnd;
        const int c = Byte(0);
        if (c < 0)
            return kTokenEnd;
        if (c == ' ' || c == '\t')
        {
            ++s.position;
            continue;
        }
        if (c == '#')
        {
            // The marker is no token: it switches the mode, and scanning goes on behind it. A "#"
            // that starts neither marker is returned as itself further down, and the grammar
            // refuses it.
            if (Matches("#COMMA"))
            {
                s.position += 6;
                s.commaMode = true;
                continue;
            }
            if (Matches("#NAN"))
            {
                Take(4);
                value.number = 0.0;
                return kTokenNumber;
            }
        }
        // Numbers are tried before separators, so in comma mode "1,2" is the single number 1.2 and
        // two arguments need "1;2". Outside that mode "1,2" is a number, a separator and a number.
        if (IsDigit(c) || c == '.' || (c == ',' && s.commaMode))
        {
            size_t point = NumberLength('.');
            size_t comma = s.commaMode ? NumberLength(',') : 0;
            if (point > 0 || comma > 0)
            {
                // The longer reading wins: in comma mode "1,5" measures 1 with the point and 3
                // with the comma, so 3 bytes are taken.
                Take(std::max(point, comma));
                value.number = ConvertTokenToReal(s.tokenText);
                return kTokenNumber;
            }
        }
        if (IsNameByte(c))
        {
            // Digits may continue a name but not start it: "a1" is one name, "2x" is the number 2
            // and then the name x.
            size_t length = 1;
            while (IsNameByte(Byte(length)) || IsDigit(Byte(length)))
                ++length;
            Take(length);
            // A function of two arguments gives 260 + 2 = 262. With 0 the token is a plain name,
            // and the lookup has put its text in value.text.
            int arguments = LookUpFunctionName(value.code, value.text, s.tokenText);
            return arguments > 0 ? kTokenName + arguments : kTokenName;
        }
        if (c == '!' || c == '@')
        {
            if (size_t length = ColumnReferenceLength())
            {
                Take(length);
                value.text = s.tokenText.substr(0, kMaxTokenTextBytes);
                return kTokenColumn;
            }
        }
        if (c == ',' || c == ';')
        {
            Take(1);
            return kTokenSeparator;
        }
        if (c == '$')
        {
            Take(1);
            s.ended = true;
            return kTokenEnd;
        }
        // Byte 0 counts as a name byte, so it cannot come out here and pass for kTokenEnd.
        Take(1);
        return c;
    }
}

const std::string& GetScannedTokenText() { return gScanner.tokenText; }

// Discards everything an earlier scan left, including comma mode and a "$" already read.
void BeginExpressionScan()
{
    gScanner = GScannerState();
    gScanner.window.reserve(kInputBufferBytes);
    gScanner.chunk.assign(kInputBufferBytes, 0);
}

void EndExpressionScan()
{
    // Keep the last token's text for the error report; free the buffers.
    std::string last = std::move(gScanner.tokenText);
    gScanner = GScannerState();
    gScanner.tokenText = std::move(last);
}

double ConvertTokenToReal(const std::string& text)
{
    if (text == "#NAN")
        return 0.0;
    // Either mark becomes "." and is read in the classic locale, so the result does not depend on
    // the locale the program runs in.
    std::string classic = text;
    std::replace(classic.begin(), classic.end(), ',', '.');
    std::istringstream in(classic);
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    // Only an infinity passes this test. A text such as 1e400 ends as the largest finite double
    // whether the stream stores that value or an infinity.
    if (std::abs(value) > std::numeric_limits<double>::max())
        value = std::numeric_limits<double>::max();
    return value;
}

// --- Grammar -------------------------------------------------------------------------

namespace
{
// Binding strength, loosest first; every binary level associates to the left.
int BinaryLevel(int token)
{
    switch (token)
    {
    case '+':
    case '-':
        return 1;
    case '*':
    case '/':
        return 2;
    case '^':
        return 4;
    default:
        return 0;
    }
}
// Being below "^" and above "*", it makes "-x^2" mean -(x^2) and "-a*b" mean (-a)*b.
constexpr int kUnaryMinusLevel = 3;

constexpr uint32_t kMaxTreeDepth = uint32_t(kMaxParseTreeDepth);

// A finished subtree with its height, a leaf counting 1. Carrying the height along spares a walk
// of the subtree at every reduction.
struct GOperand
{
    GTreeNode* node;
    uint32_t depth;
};

// Binary and UnaryMinus frames are reduced by precedence; Parentheses and Function frames hold
// reduction back until their ")" is read.
enum class FrameKind
{
    Binary,
    UnaryMinus,
    Parentheses,
    Function
};

struct GFrame
{
    FrameKind kind;
    int token;          // the operator of a binary frame
    int32_t code;       // a function's node code
    int arguments;      // a function's argument count
    int separators;     // separators read inside the call
};

// Whenever an operand has just been completed, fOperands holds one entry more than there are
// binary frames and counted separators. The reductions rely on this and pop without testing for an
// empty stack.
class GExpressionParserRun
{
public:
    GExpressionParserRun()
    {
        fOperands.reserve(kInitialParseStackDepth);
        fFrames.reserve(kInitialParseStackDepth);
    }

    int Run();

private:
    enum
    {
        kAccepted = 0,
        kSyntaxError = 1,
        kStackOverflow = 2
    };

    // Reports at once, while the failing token's text and the names of the open calls are still in
    // place.
    int Fail(int result)
    {
        ParserError(result == kStackOverflow ? "parser stack overflow" : "parse error");
        ReportParseError();
        return result;
    }

    // States a table-driven parser would hold for what is stacked now.
    bool StackFull() const { return fStackDepth + 1 > kMaxParseStackDepth; }

    // A function counts 2, for its name and its "(", and Run adds 1 per separator. PopFrame takes
    // off the same sum, so a complete call of three arguments gives back 2 + 2 = 4.
    void PushFrame(const GFrame& frame)
    {
        fFrames.push_back(frame);
        fStackDepth += frame.kind == FrameKind::Function ? 2 : 1;
    }

    GFrame PopFrame()
    {
        GFrame frame = fFrames.back();
        fFrames.pop_back();
        fStackDepth -= frame.kind == FrameKind::Function ? 2 + size_t(frame.separators) : 1;
        return frame;
    }

    void PushOperand(GTreeNode* node, uint32_t depth)
    {
        fOperands.push_back({node, depth});
        ++fStackDepth;
    }

    GOperand PopOperand()
    {
        GOperand operand = fOperands.back();
        fOperands.pop_back();
        --fStackDepth;
        return operand;
    }

    // Builds the node of the frame on top from the operands it takes; false
    // when the tree grows too deep.
    bool ReduceTop();
    // Reduces while the top frame binds at least as tightly as the level.
    bool ReduceDownTo(int level);
    bool BuildFunction(const GFrame& frame);

    std::vector<GOperand> fOperands;
    std::vector<GFrame> fFrames;
    size_t fStackDepth = 0;
};

// The top frame must be a unary minus or a binary operator, as ReduceDownTo ensures; another kind
// would be treated as binary.
bool GExpressionParserRun::ReduceTop()
{
    GFrame frame = PopFrame();
    if (frame.kind == FrameKind::UnaryMinus)
    {
        GOperand child = PopOperand();
        if (child.depth + 1 > kMaxTreeDepth)
        {
            PushOperand(child.node, child.depth);
            return false;
        }
        PushOperand(NewUnaryMinusNode(child.node), child.depth + 1);
        return true;
    }
    // The right operand was pushed last and comes off first; swapping these pops would turn a-b
    // into b-a.
    GOperand right = PopOperand();
    GOperand left = PopOperand();
    // In "a+b*c" the product has depth 2, so the sum has max(1, 2) + 1 = 3.
    uint32_t depth = std::max(left.depth, right.depth) + 1;
    if (depth > kMaxTreeDepth)
    {
        PushOperand(left.node, left.depth);
        PushOperand(right.node, right.depth);
        return false;
    }
    GTreeNode* node = nullptr;
    switch (frame.token)
    {
    case '+':
        node = NewPlusNode(left.node, right.node);
        break;
    case '-':
        node = NewMinusNode(left.node, right.node);
        break;
    case '*':
        node = NewTimesNode(left.node, right.node);
        break;
    case '/':
        node = NewDivideNode(left.node, right.node);
        break;
    default:
        node = NewPowerNode(left.node, right.node);
        break;
    }
    PushOperand(node, depth);
    return true;
}

// Equal levels are reduced too, so "a-b-c" is (a-b)-c and "2^3^2" is (2^3)^2 = 64. With "a+b"
// stacked and "*" next, 1 < 2 leaves the "+" waiting.
bool GExpressionParserRun::ReduceDownTo(int level)
{
    while (!fFrames.empty())
    {
        const GFrame& top = fFrames.back();
        int topLevel = top.kind == FrameKind::Binary ? BinaryLevel(top.token)
                       : top.kind == FrameKind::UnaryMinus ? kUnaryMinusLevel
                                                          : 0;
        if (topLevel == 0 || topLevel < level)
            return true;
        if (!ReduceTop())
            return false;
    }
    return true;
}

bool GExpressionParserRun::BuildFunction(const GFrame& frame)
{
    const size_t count = size_t(frame.arguments);
    GTreeNode* a[7] = {};
    uint32_t depth = 0;
    // The last argument is on top, so the array fills from the back: for three arguments i runs 2,
    // 1, 0.
    for (size_t i = count; i-- > 0;)
    {
        GOperand operand = PopOperand();
        a[i] = operand.node;
        depth = std::max(depth, operand.depth);
    }
    GTreeNode* node = nullptr;
    switch (count)
    {
    case 1:
        node = NewFunctionNode(frame.code, a[0]);
        break;
    case 2:
        node = NewFunctionNode(frame.code, a[0], a[1]);
        break;
    case 3:
        node = NewFunctionNode(frame.code, a[0], a[1], a[2]);
        break;
    case 4:
        node = NewFunctionNode(frame.code, a[0], a[1], a[2], a[3]);
        break;
    case 5:
        node = NewFunctionNode(frame.code, a[0], a[1], a[2], a[3], a[4]);
        break;
    case 6:
        node = NewFunctionNode(frame.code, a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    default:
        node = NewFunctionNode(frame.code, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        break;
    }
    // The name was pushed when it was scanned. Removing it here leaves the innermost call still
    // open on top, the one an error report describes.
    PopFunctionName();
    PushOperand(node, depth + 1);
    return depth + 1 <= kMaxTreeDepth;
}

int GExpressionParserRun::Run()
{
    // True where a value must begin, false where an operator, a separator, ")" or the end must
    // follow. This is what tells a unary minus from a subtraction.
    bool expectOperand = true;
    for (;;)
    {
        if (StackFull())
            return Fail(kStackOverflow);
        const int token = ScanExpressionToken();
        const GExpressionTokenValue& value = gExpressionTokenValue;
        if (expectOperand)
        {
            switch (token)
            {
            case kTokenNumber:
                PushOperand(NewNumberNode(value.number, std::string()), 1);
                expectOperand = false;
                continue;
            case kTokenColumn:
                PushOperand(NewColumnNode(value.text), 1);
                expectOperand = false;
                continue;
            case kTokenName:
            {
                const std::string name = value.text;
                PushOperand(NewIdentifierNode(ClassifyIdentifier(name), name), 1);
                expectOperand = false;
                continue;
            }
            case '(':
                PushFrame({FrameKind::Parentheses, token, 0, 0, 0});
                continue;
            case '-':
                // Nothing is reduced here: in "2^-3" the minus lies above the "^" and is reduced
                // first, giving 2^(-3).
                PushFrame({FrameKind::UnaryMinus, token, 0, 0, 0});
                continue;
            default:
                break;
            }
            if (token >= kTokenFunction1 && token <= kTokenFunction7)
            {
                // value refers to the global token, which the scan for "(" may overwrite, so the
                // code is copied first.
                const int32_t code = value.code;
                if (ScanExpressionToken() != '(')
                    return Fail(kSyntaxError);
                PushFrame({FrameKind::Function, token, code, token - kTokenName, 0});
                continue;
            }
            // An empty text, an empty "()" and a leading "+" end here as well.
            return Fail(kSyntaxError);
        }

        if (int level = BinaryLevel(token))
        {
            if (!ReduceDownTo(level))
                return Fail(kStackOverflow);
            PushFrame({FrameKind::Binary, token, 0, 0, 0});
            expectOperand = true;
            continue;
        }
        if (token == kTokenSeparator || token == ')')
        {
            // Level 1 is the loosest, so this reduces all operators back to the nearest open
            // parenthesis or call.
            if (!ReduceDownTo(1))
                return Fail(kStackOverflow);
            if (fFrames.empty())
                return Fail(kSyntaxError);
            GFrame& frame = fFrames.back();
            if (token == kTokenSeparator)
            {
                // A call of three arguments takes two separators; at a third, 2 + 1 >= 3 refuses
                // it. Plain parentheses take none.
                if (frame.kind != FrameKind::Function || frame.separators + 1 >= frame.arguments)
                    return Fail(kSyntaxError);
                ++frame.separators;
                ++fStackDepth;
                expectOperand = true;
                continue;
            }
            if (frame.kind == FrameKind::Parentheses)
            {
                PopFrame();
                GOperand child = PopOperand();
                PushOperand(NewParenthesesNode(child.node), child.depth + 1);
                if (child.depth + 1 > kMaxTreeDepth)
                    return Fail(kStackOverflow);
                // expectOperand stays false, since the closed group is itself a finished operand.
                continue;
            }
            if (frame.separators + 1 != frame.arguments)
                return Fail(kSyntaxError);
            // PopFrame returns a copy; the reference frame is no longer valid after the pop.
            if (!BuildFunction(PopFrame()))
                return Fail(kStackOverflow);
            continue;
        }
        if (token == kTokenEnd)
        {
            if (!ReduceDownTo(1))
                return Fail(kStackOverflow);
            // A frame left at this point is a "(" or a call that was not closed. Without frames
            // exactly one operand remains, the root.
            if (!fFrames.empty())
                return Fail(kSyntaxError);
            SetParseResult(fOperands.back().node);
            return kAccepted;
        }
        return Fail(kSyntaxError);
    }
}
}

int ParseExpressionTokens()
{
    GExpressionParserRun run;
    return run.Run();
}
