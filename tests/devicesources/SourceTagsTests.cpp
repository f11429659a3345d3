// A device source's tags in the document: written by the base, read back
// through the source server as File › Open reads the element.
#include "tests/devicesources/DeviceSourceTestSupport.h"

#include <cmath>

namespace
{
class SourceTags : public DeviceSourceTest
{
protected:
    // The element as a concrete interface-box source encloses the base's
    // tags.
    static std::wstring Element(GMBLSource* source, int tag = kTagMBLTessoraSource)
    {
        std::wostringstream out;
        out.precision(12);
        WriteStartTag(&out, tag, true);
        source->WriteToXMBLStream(&out);
        WriteEndTag(&out, tag, true);
        return out.str();
    }
    // The element read by the source server; the source it made.
    ScriptedSource* ReadElement(const std::wstring& text)
    {
        const std::vector<uint32_t> before = Server()->GetDeviceSourceIDsOfType(0);
        std::wistringstream in(text);
        GFileIO reader(&in, 0, L"test");
        const int tag = reader.GetNextTag();
        EXPECT_TRUE(Server()->ProcessTag(&reader, tag));
        for (uint32_t id : Server()->GetDeviceSourceIDsOfType(0))
            if (std::find(before.begin(), before.end(), id) == before.end())
                return dynamic_cast<ScriptedSource*>(FindObjectByID(id));
        ADD_FAILURE() << "no source read";
        return nullptr;
    }
    ScriptedSource* RoundTrip(GMBLSource* source)
    {
        const std::wstring text = Element(source);
        Server()->DeleteAllSources();
        return ReadElement(text);
    }
    static std::wstring Tagged(int tag, const std::wstring& content)
    {
        return L"<MBLTessoraSource>\n<" + gTagNames[tag] + L">" + content + L"</" + gTagNames[tag] +
               L">\n</MBLTessoraSource>\n";
    }
};

// Records the messages it receives.
class Listener : public GStdObject
{
public:
    Listener() : GStdObject(kStdTypeSourceMBLTessora, nullptr) {}
    int Message(int message, void* data) override
    {
        received.push_back(message);
        return GStdObject::Message(message, data);
    }
    std::vector<int> received;
};
}

TEST_F(SourceTags, APortReadsBackWithoutItsConnection)
{
    ScriptedSource* source = NewSource();
    source->SetPortRef(GPortRef(3, L"00:11:22:33:44:55", L"Box <1> & more", 0, 0));
    source->SetSerialNumber(L"SN<7>&\"x\"");
    ScriptedSource* back = RoundTrip(source);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPortType(), -1);
    EXPECT_EQ(back->GetPortRef().location, cppstring(L"00:11:22:33:44:55"));
    EXPECT_EQ(back->GetPortRef().displayName, cppstring(L"Box <1> & more"));
    EXPECT_EQ(back->GetSerialNumber(), cppstring(L"SN<7>&\"x\""));
}

TEST_F(SourceTags, TheAnalogOutputSurvivesAndKeepsItsObjectTags)
{
    ScriptedSource* source = NewSource();
    GMBLSource::AnalogOutSettings settings;
    settings.waveForm = 3;
    settings.frequency = 500.0;   // beyond what a constant may set
    settings.amplitude = 0.25;
    settings.createConstant = true;
    source->SetAnalogOutSettings(settings);
    const uint32_t id = source->GetID();
    ScriptedSource* back = RoundTrip(source);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetID(), id);
    EXPECT_EQ(back->GetAnalogOutSettings().waveForm, 3);
    EXPECT_EQ(back->GetAnalogOutSettings().frequency, 500.0);
    EXPECT_EQ(back->GetAnalogOutSettings().amplitude, 0.25);
    EXPECT_TRUE(back->GetAnalogOutSettings().createConstant);
}

TEST_F(SourceTags, EachTagReadsItsOwnFieldAndMalformedValuesDoNotStopTheRead)
{
    struct Case
    {
        int tag;
        const wchar_t* content;
        int32_t waveForm;
        double frequency;   // NaN: not a number
        double amplitude;
        bool createConstant;
    };
    const double nan = std::nan("");
    for (const Case& c : std::vector<Case>{{kTagMBLAnalogOutCreateConstant, L"2", 0, 1.0, 2.0, false},
                                           {kTagMBLAnalogOutCreateConstant, L"1", 0, 1.0, 2.0, true},
                                           {kTagMBLAnalogOutFrequency, L"500", 0, 500.0, 2.0, false},
                                           {kTagMBLAnalogOutFrequency, L"fast", 0, nan, 2.0, false},
                                           {kTagMBLAnalogOutAmplitude, L"3.5", 0, 1.0, 3.5, false},
                                           {kTagMBLAnalogOutWaveForm, L"sine", 0, 1.0, 2.0, false},
                                           {kTagMBLAnalogOutWaveForm, L"2", 2, 1.0, 2.0, false}})
    {
        ScriptedSource* back = ReadElement(Tagged(c.tag, c.content));
        ASSERT_NE(back, nullptr);
        const GMBLSource::AnalogOutSettings& out = back->GetAnalogOutSettings();
        EXPECT_EQ(out.waveForm, c.waveForm) << c.content;
        if (std::isnan(c.frequency))
        {
            EXPECT_TRUE(std::isnan(out.frequency)) << c.content;
        }
        else
        {
            EXPECT_EQ(out.frequency, c.frequency) << c.content;
        }
        EXPECT_EQ(out.amplitude, c.amplitude) << c.content;
        EXPECT_EQ(out.createConstant, c.createConstant) << c.content;
        Server()->DeleteAllSources();
    }
}

TEST_F(SourceTags, AnElementWithoutTheTagsHasTheConstructionValues)
{
    ScriptedSource* back = ReadElement(L"<MBLTessoraSource>\n</MBLTessoraSource>\n");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetAnalogOutSettings().waveForm, 0);
    EXPECT_EQ(back->GetAnalogOutSettings().frequency, 1.0);
    EXPECT_EQ(back->GetAnalogOutSettings().amplitude, 2.0);
    EXPECT_FALSE(back->GetAnalogOutSettings().createConstant);
    EXPECT_TRUE(back->GetSerialNumber().empty());
    EXPECT_EQ(back->GetPortType(), -1);
}

TEST_F(SourceTags, APlainSerialNumberOfAnOlderFileReadsAsItWas)
{
    ScriptedSource* back = ReadElement(Tagged(kTagMBLSerialNumber, L"AB-1234 x"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSerialNumber(), cppstring(L"AB-1234 x"));
}

TEST_F(SourceTags, ReadingATagAnnouncesNothingAndKeepsTheBroadcastCount)
{
    ScriptedSource* source = NewSource();
    Listener listener;
    source->AddBroadcastTo(listener.GetID());
    const int count = source->GetBroadcastEnableCount();
    for (int tag : {kTagMBLPortRef, kTagMBLAnalogOutWaveForm, kTagMBLAnalogOutFrequency, kTagMBLAnalogOutAmplitude,
                    kTagMBLAnalogOutCreateConstant, kTagMBLSerialNumber})
    {
        std::wistringstream in(L"<" + gTagNames[tag] + L">1</" + gTagNames[tag] + L">");
        GFileIO reader(&in, 0, L"test");
        ASSERT_EQ(reader.GetNextTag(), tag);
        EXPECT_TRUE(source->ProcessTag(&reader, tag));
        EXPECT_EQ(source->GetBroadcastEnableCount(), count) << tag;
    }
    EXPECT_TRUE(listener.received.empty());
}
