/*
 * Reads a PDF's raw bytes and gives back each string drawn on one sheet, with its place and size.
 * PdfFile indexes the objects by scanning for their headers, and hands out dictionaries as text
 * and streams inflated; small text searches stand in for a full PDF parser. ContentReader then
 * runs the sheet's content as a stack machine: operands pile up, an operator uses them, and
 * strings shown are appended to the caller's list. A drawn form sends it back into itself with the
 * form's own stream, matrix and resources. The first failure writes its reason to the shared
 * problem string and ends the reading with an empty list.
 */
#include "tests/support/PrintedTexts.h"

#include <zlib.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace
{
// A PDF matrix [a b c d e f]; a point is a row vector times it.
struct PdfMatrix
{
    // The defaults make the identity, which the text matrices, a form without /Matrix and the
    // sheet's starting matrix rely on.
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;
};

// m applied first, then n.
PdfMatrix Then(const PdfMatrix& m, const PdfMatrix& n)
{
    // The order matters: scaling by 2 and then moving by 10 takes x = 3 to 16, while the other way
    // round gives 26.
    return {m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d,       m.c * n.a + m.d * n.c,
            m.c * n.b + m.d * n.d, m.e * n.a + m.f * n.c + n.e, m.e * n.b + m.f * n.d + n.f};
}

// The null character counts as white space in PDF, so std::isspace would not do here.
bool IsPdfSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool IsPdfDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

// The object number of a reference "N 0 R" at the start of the text, or -1.
int ReferenceAt(const std::string& text, size_t at = 0)
{
    // Stands for the value of a key as well as a lone reference: "12 0 R" gives 12, while "842
    // /Filter" has no second number and "612 792" has a second number other than 0, so both give
    // -1 and the caller reads a direct value instead.
    while (at < text.size() && IsPdfSpace(text[at]))
        ++at;
    char* end = nullptr;
    const long number = std::strtol(text.c_str() + at, &end, 10);
    if (end == text.c_str() + at)
        return -1;
    long generation = 0;
    char* after = nullptr;
    generation = std::strtol(end, &after, 10);
    if (after == end || generation != 0)
        return -1;
    while (*after != 0 && IsPdfSpace(*after))
        ++after;
    return *after == 'R' ? int(number) : -1;
}

// The balanced "<< ... >>" that starts at or after the position; empty
// when there is none.
std::string DictionaryFrom(const std::string& text, size_t at)
{
    // The search runs forward past anything in between, so a caller whose value may be a reference
    // has to test for that too and let the reference win.
    const size_t open = text.find("<<", at);
    if (open == std::string::npos)
        return std::string();
    int depth = 0;
    for (size_t i = open; i + 1 < text.size(); ++i)
    {
        if (text[i] == '<' && text[i + 1] == '<')
        {
            ++depth;
            // Both characters of a bracket pair are used up at once; otherwise the ">>>>" that
            // closes two nested dictionaries would count as three closings.
            ++i;
        }
        else if (text[i] == '>' && text[i + 1] == '>')
        {
            --depth;
            ++i;
            if (depth == 0)
                return text.substr(open, i + 1 - open);
        }
    }
    return std::string();
}

// What follows the key in a dictionary's text, or npos.
size_t AfterKey(const std::string& dictionary, const std::string& key)
{
    // The first whole match counts, at whatever nesting depth it stands. A key may be followed
    // directly by a delimiter, as in "/Type/Page", or end the text.
    for (size_t at = dictionary.find(key); at != std::string::npos; at = dictionary.find(key, at + 1))
    {
        const size_t end = at + key.size();
        // A key is a whole name: "/Type" is not "/TypeX".
        if (end < dictionary.size() && !IsPdfSpace(dictionary[end]) && !IsPdfDelimiter(dictionary[end]))
            continue;
        return end;
    }
    return std::string::npos;
}

// Keeps the whole file in memory and, by object number, the offset just after each "obj". The
// offsets point into fBytes, which therefore has to stay as it was when they were taken.
class PdfFile
{
public:
    explicit PdfFile(std::string bytes) : fBytes(std::move(bytes))
    {
        // The cross-reference table is not used. For "12 0 obj" the search stops at the space
        // after 12, and walking back over the digits finds the number.
        for (size_t at = fBytes.find(" 0 obj"); at != std::string::npos; at = fBytes.find(" 0 obj", at + 1))
        {
            size_t start = at;
            // The cast is needed because std::isdigit is undefined for negative values, which
            // bytes above 127 have where char is signed.
            while (start > 0 && std::isdigit(static_cast<unsigned char>(fBytes[start - 1])))
                --start;
            // Without digits, or with something other than white space before them, the match is
            // not an object header.
            if (start == at || (start > 0 && !IsPdfSpace(fBytes[start - 1])))
                continue;
            // The 6 is the length of " 0 obj". When a number is defined more than once, the
            // definition latest in the file replaces the earlier ones.
            fObjects[std::atoi(fBytes.c_str() + start)] = at + 6;
        }
    }

    // The object's dictionary (or its whole value when it has none), up to
    // its stream or its end.
    std::string Head(int number) const
    {
        const auto found = fObjects.find(number);
        if (found == fObjects.end())
            return std::string();
        // npos is the largest size_t, so the minimum picks the one word found when the other is
        // absent, and stays npos only when neither is there.
        const size_t end = std::min(fBytes.find("endobj", found->second), fBytes.find("stream", found->second));
        const std::string head = fBytes.substr(found->second, end == std::string::npos ? std::string::npos
                                                                                        : end - found->second);
        const std::string dictionary = DictionaryFrom(head, 0);
        // A value without a dictionary comes back as it stands; Stream depends on this to read a
        // length kept in an object of its own.
        return dictionary.empty() ? head : dictionary;
    }

    // The object's decoded stream.
    bool Stream(int number, std::string* data, std::string* problem) const
    {
        const auto found = fObjects.find(number);
        if (found == fObjects.end())
            return Fail(problem, "no object " + std::to_string(number));
        const std::string dictionary = Head(number);
        size_t start = fBytes.find("stream", found->second);
        if (start == std::string::npos)
            return Fail(problem, "object " + std::to_string(number) + " has no stream");
        // The data begins after the word "stream" and its line end, either CR LF or LF alone. A
        // line end left in would shift the data and spoil the inflating.
        start += 6;
        if (start < fBytes.size() && fBytes[start] == '\r')
            ++start;
        if (start < fBytes.size() && fBytes[start] == '\n')
            ++start;
        const size_t lengthAt = AfterKey(dictionary, "/Length");
        if (lengthAt == std::string::npos)
            return Fail(problem, "object " + std::to_string(number) + " has no length");
        long length = -1;
        // The length may be direct, "/Length 842", or a reference, "/Length 9 0 R", whose object
        // holds just the number. Testing for the reference first keeps 9 from being taken as the
        // length.
        const int lengthObject = ReferenceAt(dictionary, lengthAt);
        if (lengthObject >= 0)
            length = std::strtol(Head(lengthObject).c_str(), nullptr, 10);
        else
            length = std::strtol(dictionary.c_str() + lengthAt, nullptr, 10);
        // Tested before the cut, since substr would quietly shorten a length that runs past the
        // end.
        if (length < 0 || start + size_t(length) > fBytes.size())
            return Fail(problem, "object " + std::to_string(number) + " has a length past the file");
        const std::string raw = fBytes.substr(start, size_t(length));
        if (AfterKey(dictionary, "/Filter") == std::string::npos)
        {
            *data = raw;
            return true;
        }
        if (dictionary.find("/FlateDecode") == std::string::npos)
            return Fail(problem, "object " + std::to_string(number) + " has a filter other than FlateDecode");
        // Fail returns false, so it adds the reason without changing the outcome.
        return Inflate(raw, data) || Fail(problem, "object " + std::to_string(number) + " does not inflate");
    }

    // The page objects in their order.
    std::vector<int> Pages() const
    {
        std::vector<int> pages;
        // The map runs by object number, so the lowest numbered catalog is used and the search
        // ends there. The order of the sheets comes from the page tree below it, not from the
        // object numbers.
        for (const auto& object : fObjects)
        {
            const std::string head = Head(object.first);
            if (AfterKey(head, "/Type") == std::string::npos || head.find("/Catalog") == std::string::npos)
                continue;
            const size_t at = AfterKey(head, "/Pages");
            if (at != std::string::npos)
                AddPages(ReferenceAt(head, at), &pages, 0);
            break;
        }
        return pages;
    }

private:
    static bool Fail(std::string* problem, const std::string& what)
    {
        if (problem != nullptr)
            *problem = what;
        return false;
    }
    static bool Inflate(const std::string& in, std::string* out)
    {
        // Zeroed fields give zlib its default allocators and no input yet, as inflateInit expects.
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            return false;
        // zlib declares next_in without const but does not write through it.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = uInt(in.size());
        char buffer[16384];
        int result = Z_OK;
        out->clear();
        while (result == Z_OK)
        {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            result = inflate(&z, Z_NO_FLUSH);
            // Only the part of the buffer filled in this round is added: 40000 bytes of output
            // arrive as 16384, 16384 and 7232.
            out->append(buffer, sizeof buffer - z.avail_out);
            if (result == Z_BUF_ERROR && z.avail_in == 0)
                break;
        }
        inflateEnd(&z);
        // Only a stream that reached its own end counts. Data cut short leaves the loop with
        // another result and is reported as a failure, even though out holds what was inflated so
        // far.
        return result == Z_STREAM_END;
    }
    void AddPages(int node, std::vector<int>* pages, int depth) const
    {
        // The depth limit ends the descent when a damaged tree lists a node below itself.
        if (node < 0 || depth > 32)
            return;
        const std::string head = Head(node);
        const size_t kids = AfterKey(head, "/Kids");
        // A node without /Kids is a leaf, that is, a page.
        if (kids == std::string::npos)
        {
            pages->push_back(node);
            return;
        }
        const size_t open = head.find('[', kids);
        const size_t close = head.find(']', kids);
        if (open == std::string::npos || close == std::string::npos)
            return;
        std::istringstream refs(head.substr(open + 1, close - open - 1));
        int number = 0, generation = 0;
        std::string r;
        // Each kid is three words, "4 0 R". Going down into one before reading the next puts the
        // pages in reading order.
        while (refs >> number >> generation >> r)
            AddPages(number, pages, depth + 1);
    }

    std::string fBytes;
    std::map<int, size_t> fObjects;
};

// One operand of a content stream.
struct PdfOperand
{
    // kMark is an opening "[" or "<<" still waiting on the stack for its close. Collapse turns it
    // and what follows into one kArray, or into kOther for a dictionary, whose contents no
    // operator here looks at.
    enum Kind
    {
        kNumber,
        kString,
        kName,
        kArray,
        kMark,
        kOther
    } kind = kOther;
    double number = 0.0;
    // A string's decoded bytes, a name with its leading slash, or the bracket of a mark.
    std::string text;
    std::vector<PdfOperand> items;
};

// Holds the file by reference and the results by pointer, so all of them have to outlive the
// reader. The graphics state lives in Read's locals, which gives each nested form a state of its
// own.
class ContentReader
{
public:
    ContentReader(const PdfFile& file, double height, std::vector<PrintedText>* texts, std::string* problem)
        : fFile(file), fHeight(height), fTexts(texts), fProblem(problem)
    {
    }

    // The stream drawn with the matrix, its names looked up in the resources.
    bool Read(const std::string& content, const PdfMatrix& start, const std::string& resources, int depth)
    {
        // Stops a form that draws itself, directly or through others, from recursing without end.
        if (depth > 16)
            return Fail("forms drawn inside each other too deep");
        PdfMatrix ctm = start;
        // Local to this call, so a stray Q inside a form cannot take a matrix saved by whoever
        // drew it.
        std::vector<PdfMatrix> kept;
        PdfMatrix tm, tlm;
        double fontSize = 0.0, leading = 0.0;
        std::vector<PdfOperand> stack;
        size_t i = 0;
        const size_t n = content.size();
        // Copies the last count operands in the order they were written; "/F1 12 Tf" asked for one
        // number yields 12. With too few operands, or one that is not a number, it returns false,
        // no branch for the operator is taken and the operator has no effect.
        const auto numbers = [&stack](size_t count, double* out) {
            if (stack.size() < count)
                return false;
            for (size_t k = 0; k < count; ++k)
            {
                const PdfOperand& o = stack[stack.size() - count + k];
                if (o.kind != PdfOperand::kNumber)
                    return false;
                out[k] = o.number;
            }
            return true;
        };
        const auto show = [&](const std::string& text) {
            const PdfMatrix trm = Then(tm, ctm);
            PrintedText printed;
            // These are the string's bytes as written in the content; no font encoding is applied
            // to them.
            printed.text = text;
            // The root of the determinant is the mean scale of both axes: a 10 point font under a
            // matrix that halves both gives 10 * sqrt(0.25) = 5, and a rotation leaves the size
            // alone.
            printed.size = std::fabs(fontSize) * std::sqrt(std::fabs(trm.a * trm.d - trm.b * trm.c));
            printed.x = trm.e;
            // PDF measures upwards from the bottom, the result downwards from the top: on a sheet
            // 792 high a baseline at 720 is reported as 72.
            printed.y = fHeight - trm.f;
            fTexts->push_back(printed);
        };
        const auto nextLine = [&](double tx, double ty) {
            PdfMatrix move;
            move.e = tx;
            move.f = ty;
            // The move starts from the beginning of the current line and is measured in that
            // line's own units: under a text matrix that doubles, "0 -12 Td" goes down by 24.
            tlm = Then(move, tlm);
            tm = tlm;
        };
        while (i < n)
        {
            const char c = content[i];
            if (IsPdfSpace(c))
            {
                ++i;
                continue;
            }
            if (c == '%')
            {
                while (i < n && content[i] != '\n' && content[i] != '\r')
                    ++i;
                continue;
            }
            PdfOperand operand;
            if (c == '(')
            {
                operand.kind = PdfOperand::kString;
                i = LiteralString(content, i, &operand.text);
            }
            else if (c == '<' && i + 1 < n && content[i + 1] == '<')
            {
                operand.kind = PdfOperand::kMark;
                operand.text = "<<";
                i += 2;
            }
            else if (c == '>' && i + 1 < n && content[i + 1] == '>')
            {
                // The whole dictionary becomes one operand, so its inner values are not mistaken
                // for an operator's own.
                Collapse(&stack, "<<");
                i += 2;
                continue;
            }
            else if (c == '<')
            {
                operand.kind = PdfOperand::kString;
                i = HexString(content, i, &operand.text);
            }
            else if (c == '[')
            {
                operand.kind = PdfOperand::kMark;
                operand.text = "[";
                ++i;
            }
            else if (c == ']')
            {
                Collapse(&stack, "[");
                ++i;
                continue;
            }
            else if (c == '/')
            {
                operand.kind = PdfOperand::kName;
                size_t end = i + 1;
                while (end < n && !IsPdfSpace(content[end]) && !IsPdfDelimiter(content[end]))
                    ++end;
                // The slash stays in the name, so DrawForm can look it up as a key without change.
                operand.text = content.substr(i, end - i);
                i = end;
            }
            else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.')
            {
                char* end = nullptr;
                operand.kind = PdfOperand::kNumber;
                operand.number = std::strtod(content.c_str() + i, &end);
                const size_t used = size_t(end - (content.c_str() + i));
                // A lone sign or point gives strtod nothing to read; stepping over one character
                // keeps the loop moving.
                i += used > 0 ? used : 1;
            }
            else
            {
                size_t end = i;
                while (end < n && !IsPdfSpace(content[end]) && !IsPdfDelimiter(content[end]))
                    ++end;
                // A delimiter that no branch above handles, such as a stray ")", would give an
                // empty word and hold the loop in place, so it is taken as a word of one
                // character.
                if (end == i)
                    ++end;
                const std::string op = content.substr(i, end - i);
                i = end;
                // Six is the largest count asked of numbers below, for a full matrix.
                double v[6];
                if (op == "q")
                    kept.push_back(ctm);
                else if (op == "Q")
                {
                    if (kept.empty())
                        return Fail("Q without its q");
                    ctm = kept.back();
                    kept.pop_back();
                }
                else if (op == "cm" && numbers(6, v))
                    ctm = Then({v[0], v[1], v[2], v[3], v[4], v[5]}, ctm);
                else if (op == "BT")
                    tm = tlm = PdfMatrix();
                else if (op == "Tf" && numbers(1, v))
                    fontSize = v[0];
                else if (op == "Tm" && numbers(6, v))
                    tm = tlm = {v[0], v[1], v[2], v[3], v[4], v[5]};
                else if (op == "Td" && numbers(2, v))
                    nextLine(v[0], v[1]);
                else if (op == "TD" && numbers(2, v))
                {
                    // TD also sets the leading: "0 -14 TD" moves down 14 and makes it 14, so a
                    // following T* goes down 14 more.
                    leading = -v[1];
                    nextLine(v[0], v[1]);
                }
                else if (op == "TL" && numbers(1, v))
                    leading = v[0];
                else if (op == "T*")
                    nextLine(0.0, -leading);
                else if ((op == "Tj" || op == "'" || op == "\"") && !stack.empty() &&
                         stack.back().kind == PdfOperand::kString)
                {
                    // The two quote operators go to the next line before showing. The double quote
                    // has two spacing numbers before its string, but the string is still on top of
                    // the stack.
                    if (op != "Tj")
                        nextLine(0.0, -leading);
                    show(stack.back().text);
                }
                else if (op == "TJ" && !stack.empty() && stack.back().kind == PdfOperand::kArray)
                {
                    std::string text;
                    // The numbers between the pieces only shift glyphs, so they are dropped and
                    // the pieces joined: "[(Ab) -20 (c)] TJ" is one text, "Abc".
                    for (const PdfOperand& item : stack.back().items)
                        if (item.kind == PdfOperand::kString)
                            text += item.text;
                    show(text);
                }
                else if (op == "Do" && !stack.empty() && stack.back().kind == PdfOperand::kName)
                {
                    if (!DrawForm(stack.back().text, ctm, resources, depth))
                        return false;
                }
                else if (op == "ID")
                {
                    // An inline image's bytes run to its "EI".
                    const size_t ei = content.find("EI", i);
                    if (ei == std::string::npos)
                        return Fail("an inline image without its end");
                    // Image bytes are not tokens; read as such they could form brackets or
                    // operators by chance.
                    i = ei + 2;
                }
                // Operands belong to one operator only, so they go even when the operator is
                // unknown or was ignored; otherwise they would pile up under the next one.
                stack.clear();
                continue;
            }
            stack.push_back(std::move(operand));
        }
        return true;
    }

private:
    bool Fail(const std::string& what)
    {
        if (fProblem != nullptr)
            *fProblem = what;
        return false;
    }
    static void Collapse(std::vector<PdfOperand>* stack, const char* mark)
    {
        PdfOperand made;
        made.kind = std::string(mark) == "[" ? PdfOperand::kArray : PdfOperand::kOther;
        size_t at = stack->size();
        // Walks down to the nearest matching mark, so the innermost open bracket closes first. For
        // "[", 1, 2 it stops with at = 1, the index of the first item.
        while (at > 0 && !((*stack)[at - 1].kind == PdfOperand::kMark && (*stack)[at - 1].text == mark))
            --at;
        // A close without its opening leaves the stack as it is.
        if (at == 0)
            return;
        // The items have to be copied before the resize, which removes them together with the mark
        // at at - 1.
        made.items.assign(stack->begin() + long(at), stack->end());
        stack->resize(at - 1);
        stack->push_back(std::move(made));
    }
    static size_t LiteralString(const std::string& s, size_t i, std::string* out)
    {
        int depth = 0;
        // Starts on the opening parenthesis and returns the index after the closing one, or the
        // end of the text when there is none. Balanced inner parentheses need no escape and stay
        // in the text: "(a(b)c)" gives "a(b)c".
        for (++i; i < s.size(); ++i)
        {
            const char c = s[i];
            if (c == '\\' && i + 1 < s.size())
            {
                // A character with no special meaning stands for itself, as in an escaped
                // parenthesis, which thereby also stays out of the depth count. An escaped line
                // feed or carriage return adds nothing.
                const char e = s[++i];
                if (e >= '0' && e <= '7')
                {
                    int value = 0;
                    int digits = 0;
                    // One to three octal digits make one byte: "\101" is 65, the letter A.
                    while (digits < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7')
                    {
                        value = value * 8 + (s[i] - '0');
                        ++i;
                        ++digits;
                    }
                    // The loop above stops after the last digit and the for loop steps on again,
                    // so one step back keeps the next character from being lost.
                    --i;
                    out->push_back(char(value));
                }
                else if (e == 'n')
                    out->push_back('\n');
                else if (e == 'r')
                    out->push_back('\r');
                else if (e == 't')
                    out->push_back('\t');
                else if (e == 'b')
                    out->push_back('\b');
                else if (e == 'f')
                    out->push_back('\f');
                else if (e != '\n' && e != '\r')
                    out->push_back(e);
                continue;
            }
            if (c == '(')
                ++depth;
            else if (c == ')' && depth-- == 0)
                return i + 1;
            out->push_back(c);
        }
        return i;
    }
    static size_t HexString(const std::string& s, size_t i, std::string* out)
    {
        std::string digits;
        // Anything that is not a hex digit, such as white space or a line break, is passed over.
        for (++i; i < s.size() && s[i] != '>'; ++i)
            if (std::isxdigit(static_cast<unsigned char>(s[i])))
                digits.push_back(s[i]);
        // A missing last digit counts as 0, as PDF has it: "<48 6>" is read as 48 60.
        if (digits.size() % 2 != 0)
            digits.push_back('0');
        for (size_t k = 0; k < digits.size(); k += 2)
            out->push_back(char(std::strtol(digits.substr(k, 2).c_str(), nullptr, 16)));
        return i + 1;
    }
    // The form of that name in the resources, drawn with its own matrix.
    bool DrawForm(const std::string& name, const PdfMatrix& ctm, const std::string& resources, int depth)
    {
        const size_t at = AfterKey(resources, "/XObject");
        if (at == std::string::npos)
            return Fail("a drawn object " + name + " without XObject resources");
        std::string objects = DictionaryFrom(resources, at);
        const int objectsRef = ReferenceAt(resources, at);
        // The dictionary search may have run on to a later, unrelated dictionary when the value is
        // a reference, so the reference replaces what it found.
        if (objectsRef >= 0)
            objects = fFile.Head(objectsRef);
        const size_t nameAt = AfterKey(objects, name);
        const int form = nameAt == std::string::npos ? -1 : ReferenceAt(objects, nameAt);
        if (form < 0)
            return Fail("no object for " + name);
        const std::string head = fFile.Head(form);
        // Images have no text to read, so they are passed over as a success.
        if (head.find("/Form") == std::string::npos)
            return true;   // an image
        PdfMatrix matrix;
        const size_t matrixAt = AfterKey(head, "/Matrix");
        if (matrixAt != std::string::npos)
        {
            const size_t open = head.find('[', matrixAt);
            std::istringstream values(head.substr(open + 1));
            values >> matrix.a >> matrix.b >> matrix.c >> matrix.d >> matrix.e >> matrix.f;
        }
        std::string content;
        // Stream has already written the reason, so it is not replaced here.
        if (!fFile.Stream(form, &content, fProblem))
            return false;
        // The form's matrix applies first, then the one in force where it was drawn. A form
        // without resources of its own looks names up in those of its caller.
        return Read(content, Then(matrix, ctm), ResourcesOf(fFile, head, resources), depth + 1);
    }

public:
    // The resources an object's dictionary names, or those it inherits.
    static std::string ResourcesOf(const PdfFile& file, const std::string& head, const std::string& inherited)
    {
        // Static, because the sheet's own resources are needed before a reader exists.
        const size_t at = AfterKey(head, "/Resources");
        if (at == std::string::npos)
            return inherited;
        const int ref = ReferenceAt(head, at);
        return ref >= 0 ? file.Head(ref) : DictionaryFrom(head, at);
    }

private:
    const PdfFile& fFile;
    double fHeight;
    std::vector<PrintedText>* fTexts;
    std::string* fProblem;
};
}   // namespace

// Sheets count from 1. An empty result may mean a failure or a sheet without text; only the
// problem tells them apart, and it is not cleared on success, so a caller passes it in empty.
std::vector<PrintedText> ReadPrintedTexts(const std::string& pdf, int sheet, std::string* problem)
{
    std::vector<PrintedText> texts;
    std::string ignored;
    std::string& why = problem != nullptr ? *problem : ignored;
    // Offsets and stream lengths count bytes, so the file must not go through line end
    // translation.
    std::ifstream in(pdf, std::ios::binary);
    if (!in)
    {
        why = "no file " + pdf;
        return texts;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const PdfFile file(bytes.str());
    const std::vector<int> pages = file.Pages();
    if (sheet < 1 || size_t(sheet) > pages.size())
    {
        why = "no sheet " + std::to_string(sheet) + " of " + std::to_string(pages.size());
        return texts;
    }
    const std::string page = file.Head(pages[size_t(sheet) - 1]);
    // The sheet's height from its media box, for places from its top.
    double height = 0.0;
    const size_t box = AfterKey(page, "/MediaBox");
    if (box != std::string::npos)
    {
        std::istringstream values(page.substr(page.find('[', box) + 1));
        double x0 = 0.0, y0 = 0.0, x1 = 0.0;
        values >> x0 >> y0 >> x1 >> height;
        height -= y0;
    }
    std::vector<int> contents;
    const size_t at = AfterKey(page, "/Contents");
    if (at == std::string::npos)
    {
        why = "the sheet has no contents";
        return texts;
    }
    // /Contents is one reference, "8 0 R", or an array, "[8 0 R 9 0 R]". The bracket makes
    // ReferenceAt return -1, which leads to the array branch.
    const int one = ReferenceAt(page, at);
    if (one >= 0)
        contents.push_back(one);
    else
    {
        const size_t open = page.find('[', at);
        const size_t close = page.find(']', at);
        std::istringstream refs(page.substr(open + 1, close - open - 1));
        int number = 0, generation = 0;
        std::string r;
        while (refs >> number >> generation >> r)
            contents.push_back(number);
    }
    const std::string resources = ContentReader::ResourcesOf(file, page, std::string());
    // The page's streams are one content, read in order.
    std::string content;
    for (int number : contents)
    {
        std::string part;
        if (!file.Stream(number, &part, &why))
            return std::vector<PrintedText>();
        // Joined before reading because a state saved or a text begun in one stream may end in the
        // next. The line feed keeps the last word of one from running into the first of the next,
        // as "ET" and "BT" would.
        content += part + "\n";
    }
    ContentReader reader(file, height, &texts, &why);
    // Texts gathered before the failure are dropped, so a caller does not take part of a sheet for
    // the whole.
    if (!reader.Read(content, PdfMatrix(), resources, 0))
        return std::vector<PrintedText>();
    return texts;
}
