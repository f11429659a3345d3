// The page's element of the document stream.
#include "core/pages/GPage.h"

#include <climits>
#include <cmath>
#include <locale>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/app/GDocument.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/pageobjects/GUIObject.h"

namespace
{
struct ObjectTag
{
    int tag;
    int type;
};

const ObjectTag kObjectTags[] = {
    {kTagPageGraphCartesian, kStdTypePageGraphCartesian},
    {kTagPageGraphHistogram, kStdTypePageGraphHistogram},
    {kTagPageGraphFFT, kStdTypePageGraphFFT},
    {kTagPageOval, kStdTypePageOval},
    {kTagPageRectangle, kStdTypePageRectangle},
    {kTagPagePicture, kStdTypePageQTPicture},
    {kTagPageMovie, kStdTypePageQTMovie},
    {kTagPageMeter, kStdTypePageDigitalMeter},
    {kTagPageThermometer, kStdTypePageThermometer},
    {kTagPageGauge, kStdTypePageGauge},
    {kTagPageText, kStdTypePageText},
    {kTagPageTable, kStdTypePageTable},
    {kTagPageHelperLegend, kStdTypePageHelperLegend},
    {kTagPageHelperPhotoDistance, kStdTypePageHelperPhotoDistance},
    {kTagPageHelperDataIntegral, kStdTypePageHelperDataIntegral},
    {kTagPageHelperDataInterpCalc, kStdTypePageHelperDataInterpCalc},
    {kTagPageHelperPointsTangent, kStdTypePageHelperPointsTangent},
    {kTagPageHelperDataStatistics, kStdTypePageHelperDataStatistics},
    {kTagPageHelperDataCurveFit, kStdTypePageHelperDataCurveFit},
    {kTagPageTextAnnotation, kStdTypePageTextAnnotation},
    {kTagPageArrowhead, kStdTypePageArrowhead},
    {kTagPageAnimatedMeter, kStdTypePageAnimatedMeter},
    {kTagPageConstant, kStdTypePageConstant},
};

// Groups nest no deeper than this; deeper ones are passed over.
constexpr int kMaxPageGroupDepth = 8;
int gPageGroupDepth = 0;

int ObjectTypeOfTag(int tag)
{
    for (const ObjectTag& entry : kObjectTags)
        if (entry.tag == tag)
            return entry.type;
    return 0;
}

cppstring PageFlagText(bool flag) { return cppstring(flag ? L"1" : L"0") + GetStringByKey(L"IDSX_SPACE"); }

// Six significant digits with ".", whatever the locale.
cppstring SpacingText(double value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out.precision(6);
    out << value;
    return out.str();
}

// The integers of a text: at most count words, stopping at the first word
// that does not start with an integer.
std::vector<int64_t> ReadIntegers(const cppstring& text, size_t count)
{
    std::vector<int64_t> values;
    size_t i = 0;
    while (values.size() < count && i < text.size())
    {
        while (i < text.size() && IsSpaceCharacter(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !IsSpaceCharacter(text[i]))
            ++i;
        if (i == start)
            break;
        const cppstring word = text.substr(start, i - start);
        int32_t value = 0;
        if (!IsIntegerString(word, &value))
            break;
        values.push_back(value);
    }
    return values;
}
}   // namespace

int GetObjectTypeOfTag(int tag) { return ObjectTypeOfTag(tag); }

void GPage::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GPage", "WriteToXMBLStream", __LINE__);
    if (!WriteOn)
        return;
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    WriteStartTag(stream, kTagPage, true);
    GStdObject::WriteToXMBLStream(stream);
    *stream << L"\n";
    WriteValueTag(stream, kTagPageTitle, EscapeCharacters(fOptions.title, true));
    WriteValueTag(stream, kTagPageColor, ColorToText(fOptions.color));
    WriteValueTag(stream, kTagPageDisplayPageInfo, PageFlagText(fOptions.displayPageInfo));
    WriteValueTag(stream, kTagPagePageInfo, EscapeCharacters(fOptions.pageInfo, true));
    WriteValueTag(stream, kTagPageGraphPaper, PageFlagText(fOptions.graphPaper));
    WriteValueTag(stream, kTagPageGraphPaperLineSpacing, SpacingText(fOptions.graphPaperLineSpacing) + space);
    WriteValueTag(stream, kTagPageGraphPaperLineColor, ColorToText(fOptions.graphPaperLineColor));
    GIntRect replay = replayWindowRect;
    if (replay.bottom == 0)
    {
        GApplicationBrain* brain = GetAppBrain();
        if (GReplayWindow* window = brain != nullptr ? brain->GetReplayWindow() : nullptr)
            replay = window->GetWindowPosition();
    }
    WriteValueTag(stream, kTagPageReplayWindowPosition,
                  cppstring(replayWindowShown ? L"1" : L"0") + space + ConvertLongToString(replay.left) + space +
                      ConvertLongToString(replay.top) + space + ConvertLongToString(replay.right) + space +
                      ConvertLongToString(replay.bottom));
    MessageToAllChildren(kMsgWriteYourself, stream, true);
    WriteEndTag(stream, kTagPage, true);
}

bool GPage::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GPage", "ProcessTag", __LINE__);
    StSilentBroadcast silent(this);
    // The page's own object tags come first; later ones belong to an object
    // that wrote no record of its own and must not rename the page.
    const bool objectTag = tag == kTagID || tag == kTagBroadcastTo || tag == kTagVisible;
    if (objectTag && fOwnTagsRead)
        return false;
    if (!objectTag && tag != kTagEndTag)
        fOwnTagsRead = true;
    switch (tag)
    {
    case kTagPageTitle:
        fOptions.title = UnescapeCharacters(reader->GetTagContent(tag));
        return true;
    case kTagPageColor:
        fOptions.color = ColorFromText(reader->GetTagContent(tag));
        return true;
    case kTagPageGraphPaperLineColor:
        fOptions.graphPaperLineColor = ColorFromText(reader->GetTagContent(tag));
        return true;
    case kTagPageDisplayPageInfo:
        fOptions.displayPageInfo = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    case kTagPageGraphPaper:
        fOptions.graphPaper = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    case kTagPagePageInfo:
    {
        cppstring info = UnescapeCharacters(reader->GetTagContent(tag));
        fOptions.pageInfo = OSNormalizeLineEndings(info);
        return true;
    }
    case kTagPageGraphPaperLineSpacing:
    {
        const double spacing = ConvertStringToReal(reader->GetTagContent(tag));
        fOptions.graphPaperLineSpacing = spacing == 0.0 && fOptions.graphPaper ? 0.25 : spacing;
        return true;
    }
    case kTagPageReplayWindowPosition:
        ReadReplayWindowPosition(reader->GetTagContent(tag));
        return true;
    case kTagPageGroup:
        ReadPageGroup(reader);
        return true;
    default:
        break;
    }
    if (const int type = ObjectTypeOfTag(tag))
    {
        CreateGUIObjectFromFile(type, reader);
        return true;
    }
    return GStdObject::ProcessTag(reader, tag);
}

void GPage::ReadFromFile(GFileIO* reader)
{
    fOwnTagsRead = false;
    GStdObject::ReadFromFile(reader);
    BreakSubordinateCycles();
}

void GPage::ReadReplayWindowPosition(const cppstring& content)
{
    const std::vector<int64_t> values = ReadIntegers(content, 5);
    if (values.empty())
        return;
    replayWindowShown = values[0] != 0;
    int64_t sides[4] = {0, 0, 0, 0};
    for (size_t i = 1; i < values.size(); ++i)
        sides[i - 1] = values[i];
    const int64_t width = sides[2] - sides[0];
    const int64_t height = sides[3] - sides[1];
    auto* document = dynamic_cast<GDocument*>(GetParent());
    if (document != nullptr)
    {
        const GIntRect recorded = document->ScreenResolution;
        const int64_t recordedWidth = int64_t(recorded.right) - recorded.left;
        const int64_t recordedHeight = int64_t(recorded.bottom) - recorded.top;
        if (recordedWidth != 0 && recordedHeight != 0)
        {
            const int64_t currentWidth = int64_t(gScreenPixelRect.right) - gScreenPixelRect.left;
            const int64_t currentHeight = int64_t(gScreenPixelRect.bottom) - gScreenPixelRect.top;
            sides[0] = sides[0] * currentWidth / recordedWidth;
            sides[1] = sides[1] * currentHeight / recordedHeight;
        }
    }
    auto clamp = [](int64_t v) { return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v))); };
    replayWindowRect =
        GIntRect(clamp(sides[0]), clamp(sides[1]), clamp(sides[0] + width), clamp(sides[1] + height));
    if (document != nullptr && document->GetChildrenOfType(kStdTypePage).empty())
    {
        GApplicationBrain* brain = GetAppBrain();
        if (GReplayWindow* window = brain != nullptr ? brain->GetReplayWindow() : nullptr)
            window->SetWindowPosition(replayWindowRect);
    }
}

void GPage::ReadPageGroup(GFileIO* reader)
{
    if (gPageGroupDepth >= kMaxPageGroupDepth)
    {
        reader->FlushTag(kTagPageGroup);
        return;
    }
    fGroupIDs.clear();
    ++gPageGroupDepth;
    GStdObject::ReadFromFile(reader);
    --gPageGroupDepth;
    const std::vector<uint32_t> group = fGroupIDs;
    for (uint32_t id : group)
        if (auto* graph = dynamic_cast<GUIGraph2D*>(FindChildByID(id)))
            graph->SetXLinkIDs(group);
}
