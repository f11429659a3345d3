// The document's element of the tagged stream: a header of file and setting
// tags, the user parameters, the pages, the data sets, the data sources and
// the collection settings, between two coherence marks.  The reader takes
// the same tags back and also those of undo snapshots.
#include "core/app/GDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/math/GMathEngine.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/sources/GSourceServer.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// The most decimal places a user parameter read from a file may show.
constexpr int32_t kMaxUserParameterPlaces = 15;

// The user parameter being read; a field that a parameter's group leaves out
// keeps the value of the parameter read before it in the same document.
GUserParameter gPendingParameter;

// ReadFromFile calls this before any tag is read, because gPendingParameter outlives a document
// and would otherwise pass the last parameter's fields to the next file.
void ResetPendingParameter() { gPendingParameter = GUserParameter(); }

void WriteIntTag(std::wostream* stream, int tag, int32_t value)
{
    WriteValueTag(stream, tag, ConvertLongToString(value));
}

// Values with the top bit set come out as positive numbers; through WriteIntTag they would be
// written as negative ones.
void WriteUnsignedTag(std::wostream* stream, int tag, uint32_t value)
{
    WriteValueTag(stream, tag, ConvertUnsignedLongToString(value));
}

// A fixed set of six characters that does not depend on the locale; any other kind of space counts
// as part of a word.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f'; }

// The white-space separated words of a content, at most maxWords of them.
std::vector<cppstring> SplitWords(const cppstring& content, size_t maxWords)
{
    // The result can be shorter than maxWords, so callers test its size or start from default
    // values. For example, "10  20 30" with a limit of 2 gives "10" and "20", and the rest is
    // ignored.
    std::vector<cppstring> words;
    size_t i = 0;
    while (i < content.size() && words.size() < maxWords)
    {
        while (i < content.size() && IsBlank(content[i]))
            ++i;
        const size_t start = i;
        while (i < content.size() && !IsBlank(content[i]))
            ++i;
        // Blanks at the end of the content leave i equal to start, and no empty word is added for
        // them.
        if (i > start)
            words.push_back(content.substr(start, i - start));
    }
    return words;
}

// Four texts in the order left, top, right, bottom.
cppstring RectText(const cppstring& left, const cppstring& top, const cppstring& right, const cppstring& bottom)
{
    // The readers take these texts apart again with SplitWords, so none of the four may contain a
    // blank.
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    return left + space + top + space + right + space + bottom;
}

// Only the number 1 means true; a 2 or a -1 reads as false. The call also takes the content off
// the stream.
bool ReadFlag(GFileIO* reader, int tag) { return ConvertStringToInt(reader->GetTagContent(tag)) == 1; }

int32_t ReadInt(GFileIO* reader, int tag) { return ConvertStringToInt(reader->GetTagContent(tag)); }

// Sizes of a rectangle read from a file, which may span more than 32 bits.
int64_t Width64(const GIntRect& r) { return std::llabs(int64_t(r.right) - int64_t(r.left)); }
// An upside-down rectangle still gives a positive size: top 600 and bottom 0 give 600.
int64_t Height64(const GIntRect& r) { return std::llabs(int64_t(r.bottom) - int64_t(r.top)); }

// Truncates a 64-bit product into the range of a pixel coordinate.
int32_t ClampToInt32(int64_t value)
{
    // A value out of range sticks at the limit: 3000000000 becomes 2147483647, where a bare cast
    // would wrap it to a negative coordinate.
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}   // namespace

// --- Writing -----------------------------------------------------------------------------------

void GDocument::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GDocument", "WriteToXMBLStream", __LINE__);
    // Every fit equation has its description.
    OSAssert(CustomCurveFit.size() == CustomCurveFitDescription.size(), "GDocument", "WriteToXMBLStream", __LINE__);
    WriteStartTag(stream, kTagDocument, true);
    // The first of the two coherence marks. ProcessTag flips ParseOK at each one, so the pair
    // together leaves it as it was.
    WriteValueTag(stream, kTagFileCoherence, L"1");

    GApplicationBrain* brain = GetAppBrain();
    WriteValueTag(stream, kTagVersion, GetAppPrefs()->ApplicationVersion);
    // The reader hands this text to SetStreamEncodingFromText when it meets the tag, so it stands
    // ahead of the file name, the equations and the other free texts.
    WriteValueTag(stream, kTagcharset, GetStringByKey(L"IDSX_UNICODE_FILE_ENCODING"));
    WriteValueTag(stream, kTagApplicationBuildDateTime, GetBuildDateTime());
    WriteValueTag(stream, kTagCopyright, EscapeCharacters(GetStringByKey(L"IDSX_COPYRIGHT"), true));
    WriteValueTag(stream, kTagFileName, EscapeTagTextIfNeeded(FileName));
    WriteValueTag(stream, kTagFileIDString, EscapeTagTextIfNeeded(FileIDString));
    // Written without content: the CreatorOS that was read from a file is not carried over into
    // the new one.
    WriteValueTag(stream, kTagCreatorOS, cppstring());
    // A fixed code, not the CreatorApp member, which keeps what the opened file said.
    // IsFileOlderThanVersion picks its first version text for a file that carries this code.
    WriteValueTag(stream, kTagCreatorApp, L"2");
    // What is written is in the form of the running program, whatever file
    // the document was read from.
    WriteValueTag(stream, kTagAbsoluteVersion, GetStringByKey(L"IDSX_ABSOLUTE_FILE_VERSION"));
    WriteFlagTag(stream, kTagRadians, GetUseRadians());
    WriteIntTag(stream, kTagNumDerivativePoints, NumDerivativePoints);
    WriteIntTag(stream, kTagNumSmoothingPoints, NumSmoothingPoints);
    WriteFlagTag(stream, kTagShowZeroOnToolbar, ShowZeroOnToolbar);
    WriteFlagTag(stream, kTagShowGraphMatchOnToolbar, ShowGraphMatchOnToolbar);
    WriteFlagTag(stream, kTagGraphMatchUseConstant, GraphMatchUseConstant);
    WriteFlagTag(stream, kTagGraphMatchUseLinear, GraphMatchUseLinear);
    WriteFlagTag(stream, kTagGraphMatchUseQuadratic, GraphMatchUseQuadratic);
    WriteUnsignedTag(stream, kTagGraphMatchNumSections, uint32_t(GraphMatchNumSections));
    WriteFlagTag(stream, kTagStationery, Stationery);
    WriteValueTag(stream, kTagCreationDateTime, EscapeTagTextIfNeeded(CreationDateTime));
    // The time of this very write, fetched anew and not stored in the document.
    WriteValueTag(stream, kTagModifiedDateTime, OSGetDateTimeText());

    // Without a current page the default rectangle is written, so the tag is present in every
    // file.
    GRealRect bounds;
    if (GPage* page = GetCurrentPage())
        bounds = page->GetXBounds();
    WriteValueTag(stream, kTagPageBounds,
                  RectText(StreamRealText(stream, bounds.left), StreamRealText(stream, bounds.top),
                           StreamRealText(stream, bounds.right), StreamRealText(stream, bounds.bottom)));
    // Must stay ahead of the replay window tags: ReadReplayWindowTag scales the window's position
    // by the ScreenResolution read from here.
    WriteValueTag(stream, kTagScreenResolution,
                  RectText(ConvertLongToString(gScreenPixelRect.left), ConvertLongToString(gScreenPixelRect.top),
                           ConvertLongToString(gScreenPixelRect.right), ConvertLongToString(gScreenPixelRect.bottom)));
    WriteUnsignedTag(stream, kTagMathType, MathType);
    WriteFlagTag(stream, kTagAllowOptionsDialogs, AllowOptionsDialogs);
    WriteFlagTag(stream, kTagAllowAutoCurveFit, AllowAutoCurveFit);

    // Each equation goes directly before its own description. The reader opens an empty
    // description with every equation and fills the last one, so writing all equations first would
    // break the pairs.
    for (size_t i = 0; i < CustomCurveFit.size(); ++i)
    {
        WriteValueTag(stream, kTagCustomCurveFit, EscapeCharacters(NormalizeExpressionText(CustomCurveFit[i]), true));
        WriteValueTag(stream, kTagCustomCurveFitDescription, EscapeCharacters(CustomCurveFitDescription[i], true));
    }

    // Without a replay window its tags are left out, and a reader then leaves its own window
    // alone.
    if (GReplayWindow* replay = brain != nullptr ? brain->GetReplayWindow() : nullptr)
        WriteReplayWindowTags(stream, replay);

    WriteFlagTag(stream, kTagSensorConflictEnabled, SensorConflictEnabled);
    WriteUserParameters(stream);

    // Every page writes its element.
    for (GStdObject* page : GetChildren())
        page->WriteToXMBLStream(stream);
    // An index below 0 is written as 0, since the cast would turn -1 into 4294967295.
    WriteUnsignedTag(stream, kTagCurrentPageIndex, uint32_t(std::max(GetCurrentPageIndex(), 0)));

    // These three write their own parts on being sent the stream. The order of the calls is the
    // order in the file: data first, then sources, then collection settings.
    MessageToID(kStdTypeDataWorld, kMsgWriteYourself, stream);
    MessageToID(kStdTypeSourceServer, kMsgWriteYourself, stream);
    MessageToID(kStdTypeMBLBrain, kMsgWriteYourself, stream);

    // Has to follow everything else: a stream that breaks off before this point has flipped
    // ParseOK only once, which is how a cut file shows.
    WriteValueTag(stream, kTagFileCoherence, L"1");
    WriteEndTag(stream, kTagDocument, true);
}

// The position content holds six words, for example "1 100 50 500 350 2": visible, left 100, top
// 50, right 500, bottom 350, speed 2. ReadReplayWindowTag depends on this order.
void GDocument::WriteReplayWindowTags(std::wostream* stream, GReplayWindow* replay)
{
    const GIntRect frame = replay->GetWindowPosition();
    // One text serves both tags below, so the two copies of the speed cannot differ.
    const cppstring speed = StreamRealText(stream, replay->GetSpeed());
    WriteValueTag(stream, kTagReplayWindowPosition,
                  cppstring(replay->OSIsWindowVisible() ? L"1" : L"0") + L" " + ConvertLongToString(frame.left) + L" " +
                      ConvertLongToString(frame.top) + L" " + ConvertLongToString(frame.right) + L" " +
                      ConvertLongToString(frame.bottom) + L" " + speed);
    WriteValueTag(stream, kTagReplayWindowSpeed, speed);
    WriteFlagTag(stream, kTagReplayWindowRepeat, replay->GetRepeat());
}

// --- Reading -----------------------------------------------------------------------------------

void GDocument::ReadFromFile(GFileIO* reader)
{
    ResetPendingParameter();
    GStdObject::ReadFromFile(reader);
    for (GStdObject* child : GetChildren())
        OSAssert(child->GetStdType() == kStdTypePage, "GDocument", "ReadFromFile", __LINE__);
    // Done after all tags are read, because the pages stand before the data sets in the stream and
    // their objects can be older than the data they show. Only the current page is told and
    // redrawn.
    if (GPage* page = GetCurrentPage())
    {
        page->MessageToAllChildren(kMsgUnitsSwitched, nullptr, false);
        page->XInvalidateAllObjects();
    }
}

// Handles one tag and returns true once it is dealt with; tags not listed here go to the base
// class, whose answer is returned. A case whose value is not wanted still fetches the content, so
// that the reader moves past it.
bool GDocument::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GDocument", "ProcessTag", __LINE__);
    // Lives until the return, so it also covers the setters called from the cases, such as
    // SetNumSmoothingPoints.
    StSilentBroadcast silent(this);
    switch (tag)
    {
    case kTagFileCoherence:
        reader->GetTagContent(tag);
        // Only the number of marks counts, not their content: two leave ParseOK as it was before
        // the read, one leaves it reversed.
        ParseOK = !ParseOK;
        return true;
    case kTagMBLBrain:
        // The coordinator reads its own element; without one it is passed over.
        if (MessageToID(kStdTypeMBLBrain, kMsgReadCoordinatorElement, reader) == 0)
            reader->GetTagContent(tag);
        return true;
    case kTagDataSet:
    {
        GDataWorld* world = GetRequiredAccessToDataWorld();
        auto* dataSet = new GDataSet(world);
        // Read in full before the world adopts it, so the world receives a data set that already
        // has its contents.
        dataSet->ReadFromFile(reader);
        world->AdoptDataSet(dataSet);
        return true;
    }
    case kTagDataSourceServer:
    {
        GApplicationBrain* brain = GetAppBrain();
        OSAssert(brain != nullptr, "GDocument", "GetSourceServer", __LINE__);
        GSourceServer* server = brain->GetSourceServer();
        OSAssert(server != nullptr, "GDocument", "GetSourceServer", __LINE__);
        // The server belongs to the application and exists before the read; the element is read
        // into it, and no new one is made.
        server->ReadFromFile(reader);
        return true;
    }
    case kTagPage:
    {
        auto* page = new GPage(this);
        page->ReadFromFile(reader);
        // Pages join the document in the order of the stream, each one after its own element has
        // been read.
        AppendChild(page);
        return true;
    }
    case kTagStop:
        // The end of the data sets of an excerpt of the stream.
        reader->GetTagContent(tag);
        return true;
    case kTagCopyright:
    case kTagFileName:
    case kTagModifiedDateTime:
    case kTagCurrentPageIndex:
        // Written for the record: a document opens on its first page under
        // the name of its file.
        reader->GetTagContent(tag);
        return true;
    case kTagVersion:
        // Version, CreatorApp and AbsoluteVersion are used together by IsFileOlderThanVersion, so
        // its answer holds only after all three tags. The writer puts them ahead of the pages and
        // the data.
        Version = reader->GetTagContent(tag);
        return true;
    case kTagApplicationBuildDateTime:
        ApplicationBuildDateTime = reader->GetTagContent(tag);
        return true;
    case kTagFileIDString:
        FileIDString = UnescapeCharacters(reader->GetTagContent(tag));
        return true;
    case kTagCreatorOS:
        CreatorOS = ReadInt(reader, tag);
        return true;
    case kTagCreatorApp:
        CreatorApp = ReadInt(reader, tag);
        return true;
    case kTagAbsoluteVersion:
        AbsoluteVersion = reader->GetTagContent(tag);
        return true;
    case kTagRadians:
        // This changes the angle setting of the whole program, not just of the document being
        // read.
        SetUseRadians(ReadFlag(reader, tag));
        return true;
    case kTagNumSmoothingPoints:
        SetNumSmoothingPoints(ReadInt(reader, tag));
        return true;
    case kTagNumDerivativePoints:
        SetNumDerivativePoints(ReadInt(reader, tag));
        return true;
    case kTagShowZeroOnToolbar:
        SetShowZeroOnToolbar(ReadFlag(reader, tag), false);
        return true;
    case kTagShowGraphMatchOnToolbar:
        ShowGraphMatchOnToolbar = ReadFlag(reader, tag);
        return true;
    case kTagGraphMatchUseConstant:
        GraphMatchUseConstant = ReadFlag(reader, tag);
        return true;
    case kTagGraphMatchUseLinear:
        GraphMatchUseLinear = ReadFlag(reader, tag);
        return true;
    case kTagGraphMatchUseQuadratic:
        GraphMatchUseQuadratic = ReadFlag(reader, tag);
        return true;
    case kTagStationery:
        Stationery = ReadFlag(reader, tag);
        return true;
    case kTagAllowOptionsDialogs:
        AllowOptionsDialogs = ReadFlag(reader, tag);
        return true;
    case kTagAllowAutoCurveFit:
        AllowAutoCurveFit = ReadFlag(reader, tag);
        return true;
    case kTagSensorConflictEnabled:
        SensorConflictEnabled = ReadFlag(reader, tag);
        return true;
    case kTagGraphMatchNumSections:
        GraphMatchNumSections = ReadInt(reader, tag);
        return true;
    case kTagMathType:
        MathType = uint32_t(ReadInt(reader, tag));
        return true;
    case kTagCreationDateTime:
        CreationDateTime = UnescapeCharacters(reader->GetTagContent(tag));
        return true;
    case kTagPageBounds:
        ReadPageBounds(reader->GetTagContent(tag));
        return true;
    case kTagScreenResolution:
    {
        const std::vector<cppstring> words = SplitWords(reader->GetTagContent(tag), 4);
        // Missing words stay 0. Content of "0 0 1920" therefore gives a height of 0, and
        // ReadReplayWindowTag then places the window without scaling.
        int32_t sides[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < words.size(); ++i)
            sides[i] = ConvertStringToInt(words[i]);
        ScreenResolution = GIntRect(sides[0], sides[1], sides[2], sides[3]);
        return true;
    }
    case kTagCustomCurveFit:
        CustomCurveFit.push_back(PrepareEquationText(UnescapeCharacters(reader->GetTagContent(tag))));
        // An empty description is added at once, so the two lists stay equally long even if the
        // file has none for this equation. WriteToXMBLStream asserts that they match.
        CustomCurveFitDescription.emplace_back();
        return true;
    case kTagCustomCurveFitDescription:
    {
        const cppstring description = UnescapeCharacters(reader->GetTagContent(tag));
        // Fills only a last description that is still empty. One that comes before any equation,
        // or a second one for the same equation, is dropped.
        if (!CustomCurveFit.empty() && !CustomCurveFitDescription.empty() && CustomCurveFitDescription.back().empty())
            CustomCurveFitDescription.back() = description;
        return true;
    }
    case kTagcharset:
        reader->SetStreamEncodingFromText(reader->GetTagContent(tag));
        return true;
    case kTagMathConstant:
    case kTagMathConstantValue:
    case kTagMathConstantNumPlaces:
    case kTagMathConstantIncrement:
    case kTagMathConstantEditable:
    case kTagMathConstantUnits:
    case kTagMathConstantName:
        ReadUserParameterTag(tag, reader->GetTagContent(tag));
        return true;
    case kTagUndoUnitConversion:
    case kTagUndoCollectionAndPRXTrigger:
    case kTagUndoSelectedObjects:
        ReadUndoTag(tag, reader->GetTagContent(tag));
        return true;
    case kTagReplayWindowPosition:
    case kTagReplayWindowSpeed:
    case kTagReplayWindowRepeat:
        // The content is taken off the stream here, before it is known whether there is a replay
        // window to receive it.
        ReadReplayWindowTag(tag, reader->GetTagContent(tag));
        return true;
    default:
        return GStdObject::ProcessTag(reader, tag);
    }
}

void GDocument::ReadPageBounds(const cppstring& content)
{
    // A side that is missing or not a finite number leaves the bounds as they were.
    const std::vector<cppstring> words = SplitWords(content, 4);
    if (words.size() < 4)
        return;
    // Collected apart from PageBounds, so that a bad fourth side cannot leave the first three
    // already changed.
    double sides[4];
    for (size_t i = 0; i < 4; ++i)
    {
        sides[i] = ConvertStringToReal(words[i]);
        if (!std::isfinite(sides[i]))
            return;
    }
    PageBounds = GRealRect(sides[0], sides[1], sides[2], sides[3]);
}

void GDocument::ReadUserParameterTag(int tag, const cppstring& content)
{
    GUserParameter& pending = gPendingParameter;
    switch (tag)
    {
    case kTagMathConstantValue:
        pending.Value = ConvertStringToReal(content);
        return;
    case kTagMathConstantIncrement:
        pending.Increment = ConvertStringToReal(content);
        return;
    case kTagMathConstantNumPlaces:
        // Keeps the number of places between 0 and 15: -3 becomes 0 and 40 becomes 15.
        pending.NumPlaces = std::clamp(ConvertStringToInt(content), 0, kMaxUserParameterPlaces);
        return;
    case kTagMathConstantEditable:
        pending.Editable = ConvertStringToInt(content) == 1;
        return;
    case kTagMathConstantUnits:
        pending.Units = UnescapeCharacters(content);
        return;
    case kTagMathConstantName:
        pending.Name = ConvertEnglishTextToLocalized(UnescapeCharacters(content));
        break;
    case kTagMathConstant:
    {
        // value, places, increment, editable flag and a one-word name.
        const std::vector<cppstring> words = SplitWords(content, 5);
        // Has to outlive the calls of word, which returns a reference to it for each word that is
        // missing.
        const cppstring empty;
        auto word = [&](size_t i) -> const cppstring& { return i < words.size() ? words[i] : empty; };
        // For example, "9.8 2 0.1 1 g" gives the value 9.8, two places, an increment of 0.1,
        // editable, and the name g. This form has no units, so Units keeps what the pending
        // parameter held.
        pending.Value = ConvertStringToReal(word(0));
        pending.NumPlaces = std::clamp(ConvertStringToInt(word(1)), 0, kMaxUserParameterPlaces);
        pending.Increment = ConvertStringToReal(word(2));
        pending.Editable = ConvertStringToInt(word(3)) == 1;
        pending.Name = ConvertEnglishTextToLocalized(UnescapeCharacters(word(4)));
        break;
    }
    default:
        return;
    }
    // The first parameter of a name wins: a later one with the same name is dropped, and the
    // existing value is left alone. The test uses the localized name, as that is what gets stored.
    if (GetUserParameter(pending.Name, nullptr))
        return;
    // A copy is marked and stored, so the pending parameter goes on to the next group without the
    // CustomName mark.
    GUserParameter added = pending;
    added.CustomName = 1;
    UserParameters.push_back(added);
}

void GDocument::ReadReplayWindowTag(int tag, const cppstring& content)
{
    GApplicationBrain* brain = GetAppBrain();
    GReplayWindow* replay = brain != nullptr ? brain->GetReplayWindow() : nullptr;
    if (replay == nullptr)
        return;
    switch (tag)
    {
    case kTagReplayWindowPosition:
    {
        // visibility, left, top, right, bottom; the speed after them is
        // read from its own tag.
        const std::vector<cppstring> words = SplitWords(content, 5);
        // Words that are missing leave a 0, which for the first one means that the window is not
        // asked to show.
        int32_t values[5] = {0, 0, 0, 0, 0};
        for (size_t i = 0; i < words.size(); ++i)
            values[i] = ConvertStringToInt(words[i]);
        // The flag can only open the window; a 0 does not hide one that is already visible.
        if (values[0] != 0)
            replay->Show();
        // Held in 64 bits because the scaling below multiplies a coordinate by a screen size
        // before it divides.
        int64_t left = values[1];
        int64_t top = values[2];
        // Placed in proportion on a screen of another size.
        const int64_t fileWidth = Width64(ScreenResolution);
        const int64_t fileHeight = Height64(ScreenResolution);
        // A file without a usable screen size would lead to a division by zero; its position is
        // then taken as it stands.
        if (fileWidth != 0 && fileHeight != 0)
        {
            // Multiplying first keeps the precision: left 100 from a screen 2560 wide becomes 1920
            // * 100 / 2560 = 75 on one 1920 wide, while dividing first would give 0.
            left = Width64(gScreenPixelRect) * left / fileWidth;
            top = Height64(gScreenPixelRect) * top / fileHeight;
        }
        // Only the corner comes from the file. The window keeps its present size, and the right
        // and bottom words are not used.
        const GIntRect current = replay->GetWindowPosition();
        const int32_t newLeft = ClampToInt32(left);
        const int32_t newTop = ClampToInt32(top);
        // The far sides are clamped again after the size is added, since a corner near the limit
        // would overflow. With a left of 75 and a width of 400 the right side is 475.
        replay->SetWindowPosition(GIntRect(newLeft, newTop, ClampToInt32(newLeft + Width64(current)),
                                           ClampToInt32(newTop + Height64(current))));
        return;
    }
    case kTagReplayWindowSpeed:
        replay->SetSpeed(ConvertStringToReal(content));
        replay->UpdateSpeedControls();
        return;
    case kTagReplayWindowRepeat:
        replay->SetRepeat(ConvertStringToInt(content) == 1);
        replay->UpdateSpeedControls();
        return;
    default:
        return;
    }
}
