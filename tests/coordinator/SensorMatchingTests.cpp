// The comparison of the document's sensors with what the connected sources
// identify: one channel against one sensor, the sweeps that build the
// conflict list, the pairing of offline with connected sources, the lookups
// in the list and the copies for sources whose sensors can change.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/GMBLCommon.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorCatalogue.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

namespace sensor_matching
{
using Lines = std::vector<std::string>;

// A source of any type whose channels report what the test scripts: the
// identified values, and those of switched-off channels, which only the
// identification over all channels gives.
class MatchTestSource : public ScriptedSource
{
public:
    MatchTestSource(int type, GStdObject* parent) : ScriptedSource(type, parent) {}
    // Reports the switched-on channels alone and ignores the flag, so a scripted switched-off
    // channel can reach the comparison through the other method only.
    void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool) override { *values = identified; }
    // Gives a superset of what AutoIDAllChannels gives: the same values first, then the
    // switched-off ones. The duplicates have to be taken out before the extra lists can stand for
    // switched-off channels.
    void GetAutoIDValues(std::vector<AutoIDValue>* values) override
    {
        *values = identified;
        values->insert(values->end(), switchedOff.begin(), switchedOff.end());
    }
    std::vector<AutoIDValue> identified;
    std::vector<AutoIDValue> switchedOff;
};

// Makes a sensor that belongs to the caller and is not in the coordinator's list. The source ID is
// just a number here; no such source has to exist.
std::unique_ptr<GMBLSensor> LooseSensor(const cppstring& idName, uint32_t sourceID, int32_t channel)
{
    auto sensor = std::make_unique<GMBLSensor>();
    sensor->sensorRecord.IDName = idName;
    sensor->sourceID = sourceID;
    sensor->channelIndex = channel;
    return sensor;
}

// A case adds sources, puts document sensors on them with Attach, runs Compare and checks the text
// from Described. Reset then clears the document, so that several cases can run in one test.
class SensorMatchingTest : public CoordinatorTest
{
protected:
    // A source of the document without hardware.
    MatchTestSource* AddOffline(const std::string& name, int type = kStdTypeSourceMBLWendle,
                                const cppstring& displayName = L"")
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        // The source is handed to the server, and nothing here deletes it. The returned pointer is
        // good until Reset has the server delete its sources.
        auto* source = new MatchTestSource(type, server);
        server->AddSource(source);
        // Keeps the readable name under the source's ID, because the entries carry IDs and the
        // expected lines carry names.
        fNames[source->GetID()] = name;
        // Gives the source a port with a display name but attaches no device, so it remains
        // unconnected. The pairing compares this name with those of connected sources.
        if (!displayName.empty())
        {
            GPortRef port;
            port.displayName = displayName;
            source->SetPortRef(port);
        }
        return source;
    }
    // A connected source; its port's display name is "USB <name>" unless given.
    MatchTestSource* AddConnected(const std::string& name, const std::vector<AutoIDValue>& identified,
                                  int type = kStdTypeSourceMBLWendle, const cppstring& displayName = L"")
    {
        MatchTestSource* source = AddOffline(name, type);
        source->identified = identified;
        const cppstring location = L"/dev/" + ConvertUTF8ToWide(name);
        // The default makes names easy to match on purpose: an offline source shown as "USB two"
        // has the same display name as AddConnected("two", {}).
        const cppstring shown = displayName.empty() ? cppstring(L"USB " + ConvertUTF8ToWide(name)) : displayName;
        // Attaching returns 0 on success. These checks are EXPECT and not ASSERT because a fatal
        // assertion can't be used in a function that returns a value.
        EXPECT_EQ(0, source->AttachDevice(new ScriptedDevice(GPortRef(2, location, shown, 2295, 3))));
        EXPECT_TRUE(source->IsConnected());
        return source;
    }
    GMBLSensor* Attach(const cppstring& idName, MatchTestSource* source, int32_t channel)
    {
        return AttachSensor(fCoordinator, idName, source->GetID(), channel);
    }

    // The identification of the connected sources, as the automatic set-up
    // takes it, and the comparison.
    std::vector<SensorConflict> Compare(AutoIDLists* extraOut = nullptr)
    {
        AutoIDLists lists;
        AutoIDLists extra;
        fCoordinator->AutoIDAllSources(&lists, false, false);
        fCoordinator->GetAutoIDValuesForConnectedSources(&extra);
        // The list starts with a default entry that appears in none of the expected results, so
        // the comparison has to replace the contents of the vector and not append to them.
        std::vector<SensorConflict> conflicts = {SensorConflict()};
        IdentifySensorConflicts(&lists, &extra, &conflicts);
        // Copied after the comparison, so the caller sees the extra lists as they are left at the
        // end and not as they were first collected.
        if (extraOut != nullptr)
            *extraOut = extra;
        return conflicts;
    }

    // An entry as one line: kind, offline source:channel name -> online
    // source:channel name #auto-ID, then the display name in quotes and the
    // flags (D detected sensor on channel, d document sensor on channel).
    std::string Line(const SensorConflict& c) const
    {
        // ID 0 is printed as "-" through the entry that the map starts with. An ID without a name
        // is printed as a number, so an unexpected source still shows up in a failure.
        const auto name = [this](uint32_t id) {
            return fNames.count(id) != 0 ? fNames.at(id) : std::to_string(id);
        };
        // Kind 0 is a match, 1 a document sensor that was not found, 2 a detected sensor the
        // document lacks. An unset side reads "-:-1" followed by two spaces, since the ID name
        // between them is empty. So "1 off:1 TMP -> -:-1  #0" is a TMP without a match.
        std::string line = std::to_string(c.Kind) + " " + name(c.OfflineSourceID) + ":" +
                           std::to_string(c.OfflineChannel) + " " + ConvertWideToUTF8(c.OfflineSensorIDName) + " -> " +
                           name(c.OnlineSourceID) + ":" + std::to_string(c.OnlineChannel) + " " +
                           ConvertWideToUTF8(c.OnlineSensorIDName) + " #" + std::to_string(c.OnlineAutoID);
        if (!c.SensorDisplayName.empty())
            line += " '" + ConvertWideToUTF8(c.SensorDisplayName) + "'";
        if (c.DetectedSensorOnChannel)
            line += " D";
        if (c.DocumentSensorOnChannel)
            line += " d";
        return line;
    }
    Lines Described(const std::vector<SensorConflict>& conflicts) const
    {
        Lines lines;
        for (const SensorConflict& conflict : conflicts)
            lines.push_back(Line(conflict));
        return lines;
    }
    // Clears sensors, sources and names together. A source left over from one case would be a
    // candidate for matching and pairing in the next and change its result.
    void Reset()
    {
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        fNames = {{0, "-"}};
    }

    std::map<uint32_t, std::string> fNames{{0, "-"}};
};

TEST_F(SensorMatchingTest, OneChannelMatchesADocumentSensorByNameOrWithTheFlagByFamily)
{
    // TMP (10) and MRNTMP (11) share the family "Temperature"; PRS has none.
    struct Case
    {
        const char* what;
        const wchar_t* document;
        const wchar_t* detected;
        bool sameFamily;
        const char* nameToUse;   // null: no match
        // Changes the MRNTMP record for one case; null leaves the catalogue as it is.
        std::function<void(SensorRecord*)> changeMRNTMP;
    };
    // An identical name matches with or without the flag. A shared family needs the flag, and the
    // base ID then picks the name: if the base IDs are equal the document's TMP stays, otherwise
    // the detected MRNTMP is used. Two sensors without a family, such as PRS and LGT, don't count
    // as sharing one.
    const Case cases[] = {
        {"same name", L"TMP", L"TMP", false, "TMP", nullptr},
        {"same name with the flag", L"TMP", L"TMP", true, "TMP", nullptr},
        {"names differ only in case", L"TMP", L"tmp", true, nullptr, nullptr},
        {"same family without the flag", L"TMP", L"MRNTMP", false, nullptr, nullptr},
        {"same family, other base ID", L"TMP", L"MRNTMP", true, "MRNTMP", nullptr},
        {"same family, same base ID", L"TMP", L"MRNTMP", true, "TMP",
         [](SensorRecord* record) { record->BaseID = 10; }},
        {"neither has a family", L"PRS", L"LGT", true, nullptr, nullptr},
        {"only the detected sensor has a family", L"PRS", L"MRNTMP", true, nullptr, nullptr},
        {"other family", L"TMP", L"HRM", true, nullptr, nullptr},
        {"detected name not in the map", L"TMP", L"NOT_IN_MAP", true, nullptr, nullptr},
        {"document name not in the map", L"NOT_IN_MAP", L"TMP", true, nullptr, nullptr},
        {"neither in the map", L"NOT_IN_MAP", L"OTHER_NOT_IN_MAP", true, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that the change lasts through the match and ends with this
        // case. The pointer stays null for the cases that need no change.
        std::unique_ptr<ScopedCatalogueChange> change;
        if (c.changeMRNTMP)
            change = std::make_unique<ScopedCatalogueChange>(L"MRNTMP", c.changeMRNTMP);
        const std::unique_ptr<GMBLSensor> sensor = LooseSensor(c.document, 77, 2);
        SensorConflict entry;
        entry.Kind = 1;
        entry.SensorDisplayName = L"kept";
        // Kept to compare the whole entry, so a failed match that had written even one field would
        // be noticed.
        const SensorConflict before = entry;
        const bool matched = MatchChannelSensor({5, c.detected, 42}, *sensor, c.sameFamily, &entry);
        EXPECT_EQ(matched, c.nameToUse != nullptr);
        if (c.nameToUse == nullptr)
        {
            EXPECT_EQ(entry, before) << "the entry is left untouched";
            continue;
        }
        EXPECT_EQ(entry.OfflineSourceID, 77u);
        // The function is given no source for the detected channel, so it writes the sensor's own
        // source on both sides. An entry that joins two sources, such as off:1 -> box:4 in the
        // sweeps, needs its online source set by the caller.
        EXPECT_EQ(entry.OnlineSourceID, 77u);
        EXPECT_EQ(entry.OfflineChannel, 2);
        EXPECT_EQ(entry.OnlineChannel, 5);
        EXPECT_EQ(entry.OfflineSensorIDName, cppstring(c.document));
        EXPECT_EQ(ConvertWideToUTF8(entry.OnlineSensorIDName), c.nameToUse);
        EXPECT_EQ(entry.OnlineAutoID, 42);
        EXPECT_EQ(entry.Kind, 1) << "kind, display name and flags are not the match's";
        EXPECT_EQ(entry.SensorDisplayName, L"kept");
    }
}

TEST_F(SensorMatchingTest, TheSweepsBuildTheListInTheirOrder)
{
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        Lines expected;
    };
    const Case cases[] = {
        {"no connected source: every document sensor unfound, with its display name or else its ID name",
         [&] {
             MatchTestSource* off = AddOffline("off");
             Attach(L"TMP", off, 1);
             Attach(L"PRS", off, 2);
             // Attached under a name that the map knows and renamed afterwards. With no display
             // name to look up, the entry shows the ID name itself.
             Attach(L"PRS", off, 3)->sensorRecord.IDName = L"NOT_IN_MAP";
         },
         {"1 off:1 TMP -> -:-1  #0 'Temperature Probe'", "1 off:2 PRS -> -:-1  #0 'Gas Pressure Sensor'",
          "1 off:3 NOT_IN_MAP -> -:-1  #0 'NOT_IN_MAP'"}},
        {"the same name on the same channel; a second sensor of that name is not found",
         [&] {
             // A detected sensor is used up by one match: the TMP on channel 1 takes it, and the
             // one on channel 3 is left unfound. Channel 2 has an empty name and gives no entry.
             MatchTestSource* box = AddConnected("box", {{1, L"TMP", 10}, {2, L"", 0}});
             Attach(L"TMP", box, 1);
             Attach(L"TMP", box, 3);
         },
         {"0 box:1 TMP -> box:1 TMP #10", "1 box:3 TMP -> -:-1  #0 'Temperature Probe'"}},
        {"the same family on a connected source: the detected name",
         [&] {
             MatchTestSource* box = AddConnected("box", {{1, L"MRNTMP", 11}});
             Attach(L"TMP", box, 1);
         },
         {"0 box:1 TMP -> box:1 MRNTMP #11"}},
        {"a connected source's sensor only on its own channel",
         [&] {
             // One change of channel on a connected source gives two entries, the new sensor on
             // channel 2 and the unfound one on channel 1. Detected sensors come before unfound
             // ones in the list.
             MatchTestSource* box = AddConnected("box", {{2, L"TMP", 10}});
             Attach(L"TMP", box, 1);
         },
         {"2 -:-1  -> box:2 TMP #10", "1 box:1 TMP -> -:-1  #0 'Temperature Probe'"}},
        {"an offline source's sensor on any channel of a connected source",
         [&] {
             // Unlike a sensor of a connected source, this one may move: channel 1 in the document
             // becomes channel 4 on the box.
             MatchTestSource* off = AddOffline("off");
             AddConnected("box", {{4, L"TMP", 10}});
             Attach(L"TMP", off, 1);
         },
         {"0 off:1 TMP -> box:4 TMP #10"}},
        {"an offline source's sensor on a connected source of another type",
         [&] {
             MatchTestSource* off = AddOffline("off");
             AddConnected("daq", {{3, L"TMP", 10}}, kStdTypeSourceMBLTrivox);
             Attach(L"TMP", off, 1);
         },
         {"0 off:1 TMP -> daq:3 TMP #10"}},
        {"a connected source's sensor on the same channel of another source of its type",
         [&] {
             MatchTestSource* box = AddConnected("box", {});
             AddConnected("other", {{1, L"TMP", 10}});
             Attach(L"TMP", box, 1);
         },
         {"0 box:1 TMP -> other:1 TMP #10"}},
        {"a connected source's sensor looked for on its first candidate only",
         [&] {
             // "first" is the first other source of the same type, and the search ends there
             // although it has nothing on channel 1. The TMP on "second" is therefore listed as
             // new, not as a match.
             MatchTestSource* box = AddConnected("box", {});
             AddConnected("first", {});
             AddConnected("second", {{1, L"TMP", 10}});
             Attach(L"TMP", box, 1);
         },
         {"2 -:-1  -> second:1 TMP #10", "1 box:1 TMP -> -:-1  #0 'Temperature Probe'"}},
        {"a source's own channel before another source's sensor takes it",
         [&] {
             MatchTestSource* off = AddOffline("off");
             MatchTestSource* box = AddConnected("box", {{1, L"TMP", 10}});
             // The offline sensor is attached first and could take the TMP from any channel, so
             // the result shows that a source's own channels are swept earlier. The loser is then
             // paired with the box: it gets the box's ID and its own channel 3, with an empty name
             // because nothing matched.
             Attach(L"TMP", off, 3);
             Attach(L"TMP", box, 1);
         },
         {"0 box:1 TMP -> box:1 TMP #10", "1 off:3 TMP -> box:3  #0 'Temperature Probe'"}},
        {"identical names before families",
         [&] {
             MatchTestSource* off = AddOffline("off");
             AddConnected("box", {{5, L"TMP", 10}});
             // MRNTMP comes first in the document and shares the family of the detected TMP. It
             // would take channel 5 if families were tried in the same sweep as names.
             Attach(L"MRNTMP", off, 1);
             Attach(L"TMP", off, 2);
         },
         {"0 off:2 TMP -> box:5 TMP #10", "1 off:1 MRNTMP -> box:1  #0 'Temperature Probe (2.5 V divider)'"}},
        {"a sensor the source's type does not support is not matched",
         [&] {
             // Name and channel agree, yet the source's type rules the match out. Both sides are
             // then listed, each flagged because the other is on the same channel.
             MatchTestSource* box = AddConnected("box", {{1, L"USB_TMP", 60}});
             Attach(L"USB_TMP", box, 1);
         },
         {"2 -:-1  -> box:1 USB_TMP #60 d", "1 box:1 USB_TMP -> -:-1  #0 D"}},
        {"another sensor detected on the document sensor's channel",
         [&] {
             // With a sensor detected on its channel the unfound entry carries the flag D and no
             // display name, in contrast to the unfound entries above.
             MatchTestSource* box = AddConnected("box", {{1, L"PRS", 24}});
             Attach(L"TMP", box, 1);
         },
         {"2 -:-1  -> box:1 PRS #24 d", "1 box:1 TMP -> -:-1  #0 D"}},
        {"a channel with nothing identified gives no entry",
         [&] {
             // The name decides, not the auto-ID: channel 2 has auto-ID 7 but no name and is
             // passed over.
             AddConnected("box", {{1, L"", 0}, {2, L"", 7}, {3, L"LGT", 12}});
         },
         {"2 -:-1  -> box:3 LGT #12"}},
        {"a switched-off channel matches last and is never a new sensor",
         [&] {
             MatchTestSource* off = AddOffline("off", kStdTypeSourceMBLQuistrel);
             MatchTestSource* wireless =
                 AddConnected("wireless", {{1, L"QSX-FS", 100}}, kStdTypeSourceMBLQuistrel);
             // Of the two switched-off channels, QSX-ALT is matched because the document has it.
             // QSX-3DX, which the document lacks, gives no entry, whereas the switched-on QSX-FS
             // is listed as new.
             wireless->switchedOff = {{2, L"QSX-ALT", 101}, {3, L"QSX-3DX", 102}};
             Attach(L"QSX-ALT", off, 7);
         },
         {"0 off:7 QSX-ALT -> wireless:2 QSX-ALT #101", "2 -:-1  -> wireless:1 QSX-FS #100"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.setUp();
        EXPECT_EQ(Described(Compare()), c.expected);
        Reset();
    }
}

TEST_F(SensorMatchingTest, TheExtraListsKeepOnlyTheSwitchedOffChannels)
{
    MatchTestSource* wireless = AddConnected("wireless", {{1, L"QSX-FS", 100}}, kStdTypeSourceMBLQuistrel);
    wireless->switchedOff = {{2, L"QSX-ALT", 101}};
    AddConnected("box", {{1, L"TMP", 10}});
    AutoIDLists extra;
    Compare(&extra);
    // There is one list for each connected source, in the order of the sources. QSX-FS is gone
    // from the first because it was identified among the switched-on channels, and the box keeps
    // an empty list so that the positions still fit.
    ASSERT_EQ(extra.size(), 2u);
    ASSERT_EQ(extra[0].size(), 1u);
    EXPECT_EQ(extra[0][0].sensorName, L"QSX-ALT");
    EXPECT_TRUE(extra[1].empty());
}

TEST_F(SensorMatchingTest, ListsShorterThanTheConnectedSourcesCountAsEmptyForTheRest)
{
    MatchTestSource* first = AddConnected("first", {});
    MatchTestSource* second = AddConnected("second", {});
    Attach(L"TMP", first, 1);
    Attach(L"PRS", second, 2);
    // Built by hand with one list for two connected sources, and no extra lists at all. The
    // comparison must not index past the end: "second" counts as a source on which nothing was
    // identified.
    AutoIDLists lists = {{{1, L"TMP", 10}}};
    AutoIDLists extra;
    std::vector<SensorConflict> conflicts;
    IdentifySensorConflicts(&lists, &extra, &conflicts);
    EXPECT_EQ(Described(conflicts),
              (Lines{"0 first:1 TMP -> first:1 TMP #10", "1 second:2 PRS -> -:-1  #0 'Gas Pressure Sensor'"}));
}

TEST_F(SensorMatchingTest, OfflineSourcesArePairedWithConnectedSourcesOfTheirTypeByScore)
{
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        Lines expected;
    };
    // Pairing gives unfound sensors of an offline source a place on a connected one. As the sums
    // below show, an equal display name counts 10, a sensor matched on its own channel 23, one
    // matched on another channel 14, and each document channel already used there costs 11. The
    // pair with the highest total is taken first.
    const Case cases[] = {
        {"the only source of the type is paired though nothing matched",
         [&] {
             MatchTestSource* off = AddOffline("off");
             AddConnected("box", {});
             Attach(L"TMP", off, 1);
             Attach(L"PRS", off, 2);
         },
         {"1 off:1 TMP -> box:1  #0 'Temperature Probe'", "1 off:2 PRS -> box:2  #0 'Gas Pressure Sensor'"}},
        {"a source of another type is never paired",
         [&] {
             MatchTestSource* off = AddOffline("off");
             // Matching a sensor may cross source types, as the sweeps show, but pairing two
             // sources may not, even if this is the one connected source.
             AddConnected("daq", {}, kStdTypeSourceMBLTrivox);
             Attach(L"TMP", off, 1);
         },
         {"1 off:1 TMP -> -:-1  #0 'Temperature Probe'"}},
        {"equal scores: the offline source listed first",
         [&] {
             // Both compete for the one box with equal scores. The earlier takes it, and the later
             // has no source left, so its entry keeps an empty online side.
             MatchTestSource* first = AddOffline("first");
             MatchTestSource* second = AddOffline("second");
             AddConnected("box", {});
             Attach(L"TMP", first, 1);
             Attach(L"PRS", second, 2);
         },
         {"1 first:1 TMP -> box:1  #0 'Temperature Probe'", "1 second:2 PRS -> -:-1  #0 'Gas Pressure Sensor'"}},
        {"equal scores: the connected source listed first",
         [&] {
             // Both connected sources get the points for the display name, so the totals are equal
             // and the order of the sources decides.
             MatchTestSource* off = AddOffline("off", kStdTypeSourceMBLWendle, L"USB same");
             AddConnected("one", {}, kStdTypeSourceMBLWendle, L"USB same");
             AddConnected("two", {}, kStdTypeSourceMBLWendle, L"USB same");
             Attach(L"TMP", off, 1);
         },
         {"1 off:1 TMP -> one:1  #0 'Temperature Probe'"}},
        {"two connected sources of the type and no points: no pairing",
         [&] {
             // The offline source has no display name and nothing matched, so neither candidate
             // has a score above 0. With a single candidate, as in the first case, that would
             // still have made a pair.
             MatchTestSource* off = AddOffline("off");
             AddConnected("one", {});
             AddConnected("two", {});
             Attach(L"TMP", off, 1);
         },
         {"1 off:1 TMP -> -:-1  #0 'Temperature Probe'"}},
        {"the same display name",
         [&] {
             MatchTestSource* off = AddOffline("off", kStdTypeSourceMBLWendle, L"USB two");
             AddConnected("one", {});
             AddConnected("two", {});
             Attach(L"TMP", off, 1);
         },
         {"1 off:1 TMP -> two:1  #0 'Temperature Probe'"}},
        {"a sensor matched on another channel outweighs the display name",
         [&] {
             // TMP matched on channel 4 gives "one" 14 points against 10 for the name of "two".
             // Channel 4 is not a channel of the document's sensors, so it costs nothing.
             MatchTestSource* off = AddOffline("off", kStdTypeSourceMBLWendle, L"USB two");
             AddConnected("one", {{4, L"TMP", 10}});
             AddConnected("two", {});
             Attach(L"TMP", off, 1);
             Attach(L"PRS", off, 2);
         },
         {"0 off:1 TMP -> one:4 TMP #10", "1 off:2 PRS -> one:2  #0 'Gas Pressure Sensor'"}},
        {"a sensor matched on its own channel counts more than on another",
         [&] {
             // one: 23 (TMP) - 11 (channel 1 used); two: 10 (name).
             MatchTestSource* off = AddOffline("off", kStdTypeSourceMBLWendle, L"USB two");
             // The total of 12 just beats the 10 for the name. With the 14 points of a match on
             // another channel it would be 14 - 11 = 3, and "two" would win.
             AddConnected("one", {{1, L"TMP", 10}});
             AddConnected("two", {});
             Attach(L"TMP", off, 1);
             Attach(L"PRS", off, 2);
         },
         {"0 off:1 TMP -> one:1 TMP #10", "1 off:2 PRS -> one:2  #0 'Gas Pressure Sensor'"}},
        {"document channels other entries use cost points",
         [&] {
             // one: 10 (name) + 23 (TMP) - 3 x 11 (channels 1-3 used); two: 14 (PRS).
             MatchTestSource* off = AddOffline("off", kStdTypeSourceMBLWendle, L"USB one");
             // The total for "one" is 10 + 23 - 33 = 0, so "two" wins with 14 in spite of the
             // equal name. Channel 1 costs points although the offline source's own TMP uses it.
             AddConnected("one", {{1, L"TMP", 10}, {2, L"CO2", 27}, {3, L"PH", 13}});
             AddConnected("two", {{5, L"PRS", 24}});
             Attach(L"TMP", off, 1);
             Attach(L"PRS", off, 2);
             Attach(L"LGT", off, 3);
         },
         {"0 off:1 TMP -> one:1 TMP #10", "0 off:2 PRS -> two:5 PRS #24", "2 -:-1  -> one:2 CO2 #27",
          "2 -:-1  -> one:3 PH #13", "1 off:3 LGT -> two:3  #0 'Light Sensor'"}},
        {"each connected source is paired once",
         [&] {
             // The pair b-two has 14 points for LGT, while a-one and b-one have 10 each for the
             // name. So b goes to "two" first, which leaves "one" to a. The unfound entries follow
             // the order of pairing, which is why b stands before a.
             MatchTestSource* a = AddOffline("a", kStdTypeSourceMBLWendle, L"USB one");
             MatchTestSource* b = AddOffline("b", kStdTypeSourceMBLWendle, L"USB one");
             AddConnected("one", {});
             AddConnected("two", {{3, L"LGT", 12}});
             Attach(L"TMP", a, 1);
             Attach(L"LGT", b, 2);
             Attach(L"PRS", b, 5);
         },
         {"0 b:2 LGT -> two:3 LGT #12", "1 b:5 PRS -> two:5  #0 'Gas Pressure Sensor'",
          "1 a:1 TMP -> one:1  #0 'Temperature Probe'"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.setUp();
        EXPECT_EQ(Described(Compare()), c.expected);
        Reset();
    }
}

TEST_F(SensorMatchingTest, ScoresAddUpPerPairAndTheBestPairIsTheEarlierOnEqualScores)
{
    struct Case
    {
        const char* what;
        std::vector<SourceMatchScore> added;   // in order
        bool found;
        uint32_t offline;
        uint32_t online;
    };
    // A pair needs a total above 0 to be found. The points for 1-2 in the fifth case, 3 + 3 = 6,
    // beat the single 5 for 3-4, although neither addition does so by itself.
    const Case cases[] = {
        {"empty", {}, false, 0, 0},
        {"no score above 0", {{1, 2, 0}, {3, 4, -5}}, false, 0, 0},
        {"the highest", {{1, 2, 3}, {3, 4, 10}, {5, 6, 4}}, true, 3, 4},
        {"equal scores: the earlier", {{1, 2, 3}, {3, 4, 10}, {5, 6, 10}}, true, 3, 4},
        {"points of one pair add up", {{1, 2, 3}, {3, 4, 5}, {1, 2, 3}}, true, 1, 2},
        {"added up to nothing", {{1, 2, 14}, {1, 2, -14}}, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<SourceMatchScore> scores;
        for (const SourceMatchScore& score : c.added)
            AddMatchScoreForSource(&scores, score.OfflineSourceID, score.OnlineSourceID, score.Score);
        // Starts from a value that no case expects, so the cases without a pair show that both IDs
        // are set to 0 and not left alone.
        uint32_t offline = 99;
        uint32_t online = 99;
        EXPECT_EQ(GetBestMatchingSourcePair(scores, &offline, &online), c.found);
        EXPECT_EQ(offline, c.offline);
        EXPECT_EQ(online, c.online);
    }

    std::vector<SourceMatchScore> scores;
    // The pair 1-2 is added first and last, which gives 1 + 6 = 7 in its first place and five
    // entries in all. Offline and online sides are kept apart, so 5-1 and 1-4 are pairs of their
    // own.
    for (const SourceMatchScore& score :
         std::vector<SourceMatchScore>{{1, 2, 1}, {3, 4, 2}, {5, 1, 3}, {1, 4, 4}, {3, 2, 5}, {1, 2, 6}})
        AddMatchScoreForSource(&scores, score.OfflineSourceID, score.OnlineSourceID, score.Score);
    ASSERT_EQ(scores.size(), 5u) << "a pair is kept once, where it was first added";
    EXPECT_EQ(scores[0].Score, 7);
    // Takes out 1-2, 5-1 and 1-4, whichever side holds the ID. The remaining 3-4 and 3-2 keep
    // their order, on which the choice between equal scores depends.
    RemoveMatchesWithSourceID(&scores, 1);
    ASSERT_EQ(scores.size(), 2u) << "the ID goes on either side";
    EXPECT_EQ(scores[0].OfflineSourceID, 3u);
    EXPECT_EQ(scores[0].OnlineSourceID, 4u);
    EXPECT_EQ(scores[1].OfflineSourceID, 3u);
    EXPECT_EQ(scores[1].OnlineSourceID, 2u);
}

TEST_F(SensorMatchingTest, AnEntryIsFoundByEitherSide)
{
    SensorConflict unfound;
    unfound.OfflineSourceID = 5;
    unfound.OfflineChannel = 1;
    SensorConflict detected;
    detected.OnlineSourceID = 5;
    detected.OnlineChannel = 1;
    SensorConflict moved;
    moved.OfflineSourceID = 5;
    moved.OfflineChannel = 2;
    moved.OnlineSourceID = 6;
    moved.OnlineChannel = 1;
    // The first and second entries both hold source 5, channel 1, but on different sides, so the
    // flag decides between index 0 and 1. The repeated last entry checks that the first hit is
    // returned: 1, not 3.
    const std::vector<SensorConflict> conflicts = {unfound, detected, moved, detected};
    struct Case
    {
        int32_t channel;
        uint32_t source;
        bool online;
        int32_t index;
    };
    const Case cases[] = {
        {1, 5, false, 0}, {1, 5, true, 1}, {2, 5, false, 2}, {1, 6, true, 2},
        {2, 5, true, -1}, {1, 6, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.source) + ":" + std::to_string(c.channel) + (c.online ? " online" : " offline"));
        EXPECT_EQ(FindSensorConflict(conflicts, c.channel, c.source, c.online), c.index);
        // The two functions take channel and source in opposite order. Both are integers that
        // convert into each other, so the compiler accepts swapped arguments.
        EXPECT_EQ(FindSensorConflictBySource(conflicts, c.source, c.channel, c.online), c.index);
    }
    EXPECT_EQ(FindSensorConflict({}, 1, 5, true), -1);
}

TEST_F(SensorMatchingTest, ConnectedSourcesWhoseSensorsCanChangeReportTheDocumentsSensors)
{
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        std::vector<std::string> lists;   // each as "channel=name#auto-ID " values
    };
    // Writes a list as text with a space after each value, which is why the expected strings end
    // in a space. A source without values gives an empty string.
    const auto describe = [](const std::vector<AutoIDValue>& values) {
        std::string text;
        for (const AutoIDValue& value : values)
            text += std::to_string(value.channel) + "=" + ConvertWideToUTF8(value.sensorName) + "#" +
                    std::to_string(value.autoID) + " ";
        return text;
    };
    const Case cases[] = {
        {"one offline and one connected wireless system; a name the map lacks left out",
         [&] {
             MatchTestSource* off = AddOffline("off", kStdTypeSourceMBLQuistrel);
             AddConnected("box", {{1, L"TMP", 10}});
             AddConnected("wireless", {{1, L"QSX-3DX", 102}}, kStdTypeSourceMBLQuistrel);
             // The sensors are attached as channel 2, then 1, and the copied list is expected in
             // channel order. It replaces the detected QSX-3DX completely; the box is of another
             // type and keeps its TMP.
             Attach(L"QSX-ALT", off, 2);
             Attach(L"QSX-FS", off, 1);
             GMBLSensor* unknown = Attach(L"QSX-FS", off, 4);
             unknown->sensorRecord.IDName = L"NOT_IN_MAP";
         },
         {"1=TMP#10 ", "1=QSX-FS#100 2=QSX-ALT#101 "}},
        {"the i-th offline source to the i-th connected one, by type",
         [&] {
             // Positions are counted for each type separately. The GPS source doesn't shift the
             // wireless ones, so off1 goes to w1 and off2 to w2, while the result stays in the
             // order of the connected sources.
             MatchTestSource* gpsOff = AddOffline("gpsOff", kStdTypeSourceMBLGPSGarmin);
             MatchTestSource* off1 = AddOffline("off1", kStdTypeSourceMBLQuistrel);
             MatchTestSource* off2 = AddOffline("off2", kStdTypeSourceMBLQuistrel);
             AddConnected("w1", {}, kStdTypeSourceMBLQuistrel);
             AddConnected("gps", {{9, L"X", 1}}, kStdTypeSourceMBLGPSGarmin);
             AddConnected("w2", {}, kStdTypeSourceMBLQuistrel);
             Attach(L"QSX-FS", off1, 1);
             Attach(L"QSX-ALT", off2, 3);
             Attach(L"GPS_LAT", gpsOff, 1);
         },
         {"1=QSX-FS#100 ", "1=GPS_LAT#105 ", "3=QSX-ALT#101 "}},
        {"fewer offline sources than sources with a port: unchanged",
         [&] {
             // One offline source faces two with a port. Not even the first gets a copy: w1 keeps
             // its detected QSX-3DX.
             MatchTestSource* off = AddOffline("off", kStdTypeSourceMBLQuistrel);
             AddConnected("w1", {{1, L"QSX-3DX", 102}}, kStdTypeSourceMBLQuistrel);
             AddConnected("w2", {}, kStdTypeSourceMBLQuistrel);
             Attach(L"QSX-FS", off, 1);
         },
         {"1=QSX-3DX#102 ", ""}},
        {"no source with a port: nothing to change",
         [&] {
             MatchTestSource* off = AddOffline("off", kStdTypeSourceMBLQuistrel);
             AddConnected("box", {{1, L"TMP", 10}});
             Attach(L"QSX-FS", off, 1);
         },
         {"1=TMP#10 "}},
        {"other types are left alone",
         [&] {
             // The same arrangement of one offline and one connected source as in the first case,
             // but of a type that is not changed, so the detected PRS stays.
             MatchTestSource* off = AddOffline("off");
             AddConnected("box", {{1, L"PRS", 24}});
             Attach(L"TMP", off, 1);
         },
         {"1=PRS#24 "}},
        {"a source with a port that is not connected gets no copy, and nothing else does",
         [&] {
             MatchTestSource* off1 = AddOffline("off1", kStdTypeSourceMBLQuistrel);
             MatchTestSource* off2 = AddOffline("off2", kStdTypeSourceMBLQuistrel);
             MatchTestSource* closed = AddOffline("closed", kStdTypeSourceMBLQuistrel);
             // Setting a port without attaching a device gives a source that has a port but is not
             // connected. It gets no list and doesn't use up a document source: w receives the
             // sensors of off1, the first, and those of off2 go nowhere.
             closed->SetPortRef(GPortRef(3, L"bt1", L"Wireless", 0, 0));
             AddConnected("w", {{5, L"QSX-3DZ", 104}}, kStdTypeSourceMBLQuistrel);
             Attach(L"QSX-FS", off1, 1);
             Attach(L"QSX-ALT", off2, 2);
         },
         {"1=QSX-FS#100 "}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.setUp();
        AutoIDLists lists;
        fCoordinator->AutoIDAllSources(&lists, false, false);
        // Works in place on the lists just collected, so it has to follow the identification.
        FixSourcesWithChangableSensors(&lists);
        std::vector<std::string> described;
        for (const std::vector<AutoIDValue>& values : lists)
            described.push_back(describe(values));
        EXPECT_EQ(described, c.lists);
        Reset();
    }
}

TEST_F(SensorMatchingTest, TheDocumentsWirelessSensorsGoOntoTheConnectedSystemAfterTheCopy)
{
    MatchTestSource* off = AddOffline("off", kStdTypeSourceMBLQuistrel);
    AddConnected("wireless", {{1, L"QSX-3DX", 102}}, kStdTypeSourceMBLQuistrel);
    Attach(L"QSX-FS", off, 1);
    Attach(L"QSX-ALT", off, 2);
    AutoIDLists lists;
    AutoIDLists extra;
    fCoordinator->AutoIDAllSources(&lists, false, false);
    fCoordinator->GetAutoIDValuesForConnectedSources(&extra);
    // Both identifications come first, then the copy, then the comparison. The copy puts QSX-FS
    // and QSX-ALT in place of the detected QSX-3DX, so both document sensors match by name.
    // Without it, channel 1 would still report QSX-3DX and nothing would be there for QSX-ALT.
    FixSourcesWithChangableSensors(&lists);
    std::vector<SensorConflict> conflicts;
    IdentifySensorConflicts(&lists, &extra, &conflicts);
    // The detected QSX-3DX gives no entry of its own, although the extra lists were collected
    // before the copy: values found only there are not reported as new sensors.
    EXPECT_EQ(Described(conflicts),
              (Lines{"0 off:1 QSX-FS -> wireless:1 QSX-FS #100", "0 off:2 QSX-ALT -> wireless:2 QSX-ALT #101"}));
}
}   // namespace sensor_matching
