// SPDX-License-Identifier: Apache-2.0
#include "core/settings_file.h"
#include "settings_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// n elements, each inside the one before.
std::string Nested(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "<a>";
    for (int i = 0; i < n; ++i)
        s += "</a>";
    return s;
}

// Two sets of values are the same when they write the same file.
void ExpectSameValues(const SettingsValues &actual, const SettingsValues &expected)
{
    // Comparing the written text covers every field the file holds without naming each one; fields
    // the file does not hold, such as present, are not compared.
    EXPECT_EQ(SettingsFileText(actual), SettingsFileText(expected));
}

TEST(SettingsFile, WritesTheFourteenLineLayoutByteForByte)
{
    // Both the default values and the changed values must match their fixtures byte for byte.
    EXPECT_EQ(SettingsFileText(SettingsValues{}), Fixture("defaults.xml"));
    EXPECT_EQ(SettingsFileText(ChangedValues()), Fixture("changed.xml"));

    TempFolder folder;
    const SettingsResult result =
        WriteSettingsFile(folder / "Settings.xml", ChangedValues(), false);
    EXPECT_TRUE(result.ok) << result.errorText;
    EXPECT_EQ(ReadBytes(folder / "Settings.xml"), Fixture("changed.xml"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Settings.xml"}); // no temporary left

    // Writing over an existing file replaces it and again leaves only Settings.xml.
    EXPECT_TRUE(WriteSettingsFile(folder / "Settings.xml", SettingsValues{}, false).ok);
    EXPECT_EQ(ReadBytes(folder / "Settings.xml"), Fixture("defaults.xml"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Settings.xml"});
}

TEST(SettingsFile, ReadsBackWhatItWrote)
{
    // Window positions at the 32-bit extremes check that the full int range survives the text
    // round trip.
    SettingsValues extremes = ChangedValues();
    extremes.main = {INT32_MIN, INT32_MAX, 0, 0, false};
    extremes.universe = {-1, INT32_MIN, INT32_MAX, 0, true};
    // Each row is read over different start values, so a value the read failed to set would keep
    // the start's value and show as a difference.
    const std::pair<SettingsValues, SettingsValues> rows[] = {
        // written, read over
        {SettingsValues{}, ChangedValues()},
        {ChangedValues(), SettingsValues{}},
        {extremes, SettingsValues{}},
    };
    for (const auto &[written, start] : rows) {
        SettingsValues read = start;
        const SettingsResult result = ReadSettingsBytes(SettingsFileText(written), read);
        EXPECT_TRUE(result.ok) << result.errorText;
        ExpectSameValues(read, written);
        const SettingsElements &p = read.present;
        // Every element is written, so reading the written text reports all seven as present.
        EXPECT_TRUE(p.main && p.universe && p.chaser && p.faders && p.general && p.channel &&
                    p.frame);
    }
}

// Hand-edited files. Each row starts from the values of changed.xml, so a value
// that an absent element leaves alone stays visibly different from its default.
TEST(SettingsFile, HandEditedFiles)
{
    struct Row {
        const char *name;
        std::string xml;
        std::function<void(SettingsValues &)> expect;
    };
    // root wraps a body in a Settings element; the helpers below return functions that change only
    // their named fields of the expected values.
    const auto root = [](const std::string &body) { return "<Settings>" + body + "</Settings>"; };
    const auto chaser = [](int intensity, int delay, uint8_t grouping) {
        return [=](SettingsValues &v) {
            v.chaseIntensity = intensity;
            v.chaseDelay = delay;
            v.chaseGrouping = grouping;
        };
    };
    const auto channels = [](int start, int end) {
        return [=](SettingsValues &v) {
            v.startChannel = start;
            v.endChannel = end;
        };
    };
    const auto frame = [](int delay, uint8_t startCode, bool limit) {
        return [=](SettingsValues &v) {
            v.frameDelay = delay;
            v.startCode = startCode;
            v.limitLength = limit;
        };
    };
    const auto faders = [](int start) { return [=](SettingsValues &v) { v.faderStart = start; }; };
    const auto format = [](uint8_t f) { return [=](SettingsValues &v) { v.displayFormat = f; }; };
    // For rows whose XML should change nothing, the expected values stay ChangedValues().
    const auto nothing = [](SettingsValues &) {};

    // Intensity is clamped to 0..255 and chase delay to 2..200. Grouping 274 keeps its low byte
    // 18, while 19 and -1 fall back to 2. Start code keeps its low byte, so 300 gives 300 - 256 =
    // 44 and -1 gives 255. Frame delay is clamped to 30..2000, and only the first Frame element
    // counts.
    const Row rows[] = {
        {"empty root", "<Settings/>", nothing},
        {"Chaser without attributes", root("<Chaser/>"), chaser(127, 30, 2)},
        {"intensity 999, delay 1", root(R"(<Chaser Intensity="999" Delay="1" Grouping="0"/>)"),
         chaser(255, 2, 0)},
        {"intensity -5, delay 201", root(R"(<Chaser Intensity="-5" Delay="201" Grouping="18"/>)"),
         chaser(0, 200, 18)},
        {"grouping 19", root(R"(<Chaser Intensity="1" Delay="2" Grouping="19"/>)"),
         chaser(1, 2, 2)},
        {"grouping 274 (low byte 18)", root(R"(<Chaser Intensity="1" Delay="2" Grouping="274"/>)"),
         chaser(1, 2, 18)},
        {"grouping -1", root(R"(<Chaser Intensity="1" Delay="2" Grouping="-1"/>)"),
         chaser(1, 2, 2)},
        {"start code 300", root(R"(<Frame Delay="40" StartCode="300" LimitLength="0"/>)"),
         frame(40, 44, false)},
        {"start code -1", root(R"(<Frame Delay="40" StartCode="-1" LimitLength="0"/>)"),
         frame(40, 255, false)},
        {"Frame without attributes", root("<Frame/>"), frame(30, 0, false)},
        {"frame delay 29", root(R"(<Frame Delay="29"/>)"), frame(30, 0, false)},
        {"frame delay 2001", root(R"(<Frame Delay="2001"/>)"), frame(2000, 0, false)},
        {"two Frame elements", root(R"(<Frame Delay="50"/><Frame Delay="60"/>)"),
         frame(50, 0, false)},
        {"Channel Start \" 12\"", root(R"(<Channel Start=" 12" End="20"/>)"), channels(12, 20)},
        {"Channel Start \"12 \"", root(R"(<Channel Start="12 " End="20"/>)"), channels(1, 20)},
        {"Channel Start abc, empty End", root(R"(<Channel Start="abc" End=""/>)"),
         channels(1, 512)},
        {"Channel Start $1F", root(R"(<Channel Start="$1F"/>)"), channels(31, 512)},
        {"Channel Start 0x1f", root(R"(<Channel Start="0x1f"/>)"), channels(31, 512)},
        {"Channel Start x1F", root(R"(<Channel Start="x1F"/>)"), channels(31, 512)},
        {"channels 0 and 9999", root(R"(<Channel Start="0" End="9999"/>)"), channels(1, 512)},
        {"channels -5 and -5", root(R"(<Channel Start="-5" End="-5"/>)"), channels(1, 1)},
        {"start 300 above end 200", root(R"(<Channel Start="300" End="200"/>)"),
         channels(300, 300)},
        {"start 600 above end 100", root(R"(<Channel Start="600" End="100"/>)"),
         channels(512, 512)},
        {"end beyond 32 bits", root(R"(<Channel Start="5" End="99999999999"/>)"), channels(5, 512)},
        {"fader start 0", root(R"(<Faders Start="0"/>)"), faders(1)},
        {"fader start 502", root(R"(<Faders Start="502"/>)"), faders(501)},
        {"Faders without attributes", root("<Faders/>"), faders(1)},
        {"display format 1", root("<General><DisplayFormat>1</DisplayFormat></General>"),
         format(1)},
        {"display format 3", root("<General><DisplayFormat>3</DisplayFormat></General>"),
         format(0)},
        {"display format 258 (low byte 2)",
         root("<General><DisplayFormat>258</DisplayFormat></General>"), format(2)},
        {"display format as an attribute of General", root(R"(<General DisplayFormat="1"/>)"),
         format(0)},
        {"window Top -8",
         root(R"(<Windows><Main Top="-8"/><UniverseData Left="-1" Open="TRUE"/></Windows>)"),
         [](SettingsValues &v) {
             // Only the given attributes change; the rest of each window's position takes its
             // default, 0 or false, and Open="TRUE" reads as true.
             v.main = {-8, 0, 0, 0, false};
             v.universe = {0, -1, 0, 0, true};
         }},
        {"Windows without children", root("<Windows/>"), nothing},
        {"other root name", R"(<Config><Faders Start="40"/></Config>)", faders(40)},
        {"names are case-sensitive", root(R"(<chaser Intensity="1"/><FADERS Start="9"/>)"),
         nothing},
        {"nested one level too deep", root(R"(<Windows><Faders Start="9"/></Windows>)"), nothing},
        {"comments, unknown elements and a declaration",
         "<?xml version=\"1.0\"?>\n<!-- x -->\n<Settings><Extra/>"
         R"(<Faders Start="9" X="1"/>)"
         "</Settings>",
         faders(9)},
        {"long value of leading zeros",
         root("<Faders Start=\"" + std::string(500000, '0') + "12\"/>"), faders(12)},
        {"deep nesting beside the values", root(Nested(100000) + R"(<Faders Start="9"/>)"),
         faders(9)},
    };
    // Channels may have leading spaces, but a trailing space gives the default 1. The $, 0x and x
    // prefixes read hex, so 1F is 31. Values are clamped to 1..512, and an end below the start is
    // raised to it: 300 and 200 give 300 to 300, and 600 and 100 give 512 to 512.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SettingsValues actual = ChangedValues();
        // Every row must read successfully: hand-edited values are corrected, not rejected. Fader
        // start is clamped to 1..501, display format keeps its low byte (258 gives 2, 3 gives 0),
        // names are case-sensitive, and the root's name is not checked.
        const SettingsResult result = ReadSettingsBytes(row.xml, actual);
        EXPECT_TRUE(result.ok) << result.errorText;
        SettingsValues expected = ChangedValues();
        row.expect(expected);
        ExpectSameValues(actual, expected);
    }
}

TEST(SettingsFile, LimitLengthWords)
{
    struct Row {
        const char *text;
        bool value;
    };
    // The default (false) for a word that is not a boolean.
    const Row rows[] = {{"-1", true}, {"1", true},      {"true", true}, {"TRUE", true},
                        {"0", false}, {"False", false}, {"yes", false}, {"", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        SettingsValues v;
        // Starting from the opposite of the expected result makes a read that leaves the value
        // alone fail the check.
        v.limitLength = !row.value;
        const std::string xml =
            std::string(R"(<Settings><Frame LimitLength=")") + row.text + "\"/></Settings>";
        ASSERT_TRUE(ReadSettingsBytes(xml, v).ok);
        EXPECT_EQ(v.limitLength, row.value);
    }
}

TEST(SettingsFile, ReportsWhichElementsItFound)
{
    SettingsValues v;
    // The root here is S, so Settings is not required as the root name.
    ASSERT_TRUE(
        ReadSettingsBytes(R"(<S><Windows><UniverseData/></Windows><Chaser/><Frame/></S>)", v).ok);
    const SettingsElements &p = v.present;
    // UniverseData inside Windows marks universe but not main; Faders, General and Channel are
    // absent.
    EXPECT_TRUE(!p.main && p.universe && p.chaser && !p.faders && !p.general && !p.channel &&
                p.frame);

    // No Chaser element: grouping and the delay track bar keep their values.
    SettingsValues untouched;
    ASSERT_TRUE(ReadSettingsBytes("<S><Faders/></S>", untouched).ok);
    EXPECT_FALSE(untouched.present.chaser);
    // With no Chaser element the start values 0 and 20 stay, unlike an empty Chaser element, which
    // gives grouping 2 and delay 30.
    EXPECT_EQ(untouched.chaseGrouping, 0);
    EXPECT_EQ(untouched.chaseDelay, 20);
}

// A file that does not parse: nothing is taken, and the report names the
// parser's reason, the line, and the text where parsing stopped.
TEST(SettingsFile, UnparseableFilesChangeNothing)
{
    const std::string changed = Fixture("changed.xml");
    const std::string longLine =
        std::string("<Settings>\n<Channel>\n") + "<Frame>" + std::string(60, 'z') + "</Channel>";
    // UTF-16 little-endian text: a byte-order mark, then each character followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("<S>\r\n<b></S>"))
        utf16 += {c, '\0'};
    struct Row {
        const char *name;
        std::string bytes;
        const char *line;
        std::string excerpt;
    };
    // errorText has three parts split by newlines: the parser's reason, then "Line: N", then the
    // text where parsing stopped; a row with an empty excerpt leaves that part unchecked.
    const Row rows[] = {
        {"truncated in an element", changed.substr(0, changed.find("Grouping")), "Line: 7", ""},
        {"mismatched end tag", "<Settings>\r\n  <Chaser>\r\n  </Chaser2>\r\n</Settings>", "Line: 3",
         "Chaser2>"},
        {"a long line", longLine, "Line: 3", "Channel>"},
        {"excerpt of at most 40 characters", "<S>\n<a>\n</" + std::string(60, 'q') + ">", "Line: 3",
         std::string(40, 'q')},
        {"empty file", "", "Line: 1", ""},
        {"deep nesting, never closed", Nested(300000).substr(0, 900000), "Line: 1", ""},
        {"UTF-16 with a byte-order mark", utf16, "Line: 2", "S>"},
        {"binary", std::string("<S>\x01\x02<\x00\xff<a", 10), "Line: 1", ""},
        {"an element in the middle of a Latin-1 line",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<S>\xE9</T>", "Line: 2", "T>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each failed read must leave every value as ChangedValues() set it.
        SettingsValues v = ChangedValues();
        const SettingsResult result = ReadSettingsBytes(row.bytes, v);
        EXPECT_FALSE(result.ok);
        ExpectSameValues(v, ChangedValues());
        const size_t first = result.errorText.find('\n');
        const size_t second = result.errorText.find('\n', first + 1);
        ASSERT_NE(second, std::string::npos) << result.errorText;
        EXPECT_GT(first, 0u) << "the parser's reason comes first";
        // The line part is the text between the first and second newline.
        EXPECT_EQ(result.errorText.substr(first + 1, second - first - 1), row.line);
        if (!row.excerpt.empty()) {
            EXPECT_EQ(result.errorText.substr(second + 1), row.excerpt);
        }
    }
}

TEST(SettingsFile, ExcerptIsAlwaysPrintableText)
{
    SettingsValues v;
    const SettingsResult result =
        ReadSettingsBytes(std::string("<S>\n</\x01\xC3\x28\xE2\x82\xAC\xED\xA0\x80\t>", 17), v);
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.errorText.substr(result.errorText.rfind('\n') + 1),
              "\xEF\xBF\xBD\xEF\xBF\xBD(\xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\t>");
}

TEST(SettingsFile, SizeLimit)
{
    std::string atLimit = "<Settings><Faders Start=\"9\"/></Settings>";
    // Padding with spaces makes the text exactly MaxSettingsFileSize bytes, and that size is still
    // accepted.
    atLimit.resize(MaxSettingsFileSize, ' ');
    SettingsValues v;
    EXPECT_TRUE(ReadSettingsBytes(atLimit, v).ok);
    EXPECT_EQ(v.faderStart, 9);

    TempFolder folder;
    // One byte more, read from disk, is refused with the limit named in the message, and
    // faderStart stays at its default 1.
    WriteBytes(folder / "Settings.xml", atLimit + " ");
    SettingsValues untouched;
    const SettingsResult result = ReadSettingsFile(folder / "Settings.xml", untouched);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.errorText.find("is larger than 1048576 bytes"), std::string::npos)
        << result.errorText;
    EXPECT_EQ(untouched.faderStart, 1);
}

TEST(SettingsFile, ReadingFromDisk)
{
    TempFolder folder;
    SettingsValues v = ChangedValues();
    // A missing file is not an error and leaves the values untouched.
    const SettingsResult none = ReadSettingsFile(folder / "Settings.xml", v);
    EXPECT_TRUE(none.ok);
    ExpectSameValues(v, ChangedValues());

    WriteBytes(folder / "Settings.xml", Fixture("defaults.xml"));
    EXPECT_TRUE(ReadSettingsFile(folder / "Settings.xml", v).ok);
    ExpectSameValues(v, SettingsValues{});

    // A folder in the file's place fails the read and is flagged notAFile, set apart from a file
    // that fails to parse.
    fs::create_directory(folder / "Folder.xml");
    const SettingsResult folderResult = ReadSettingsFile(folder / "Folder.xml", v);
    EXPECT_FALSE(folderResult.ok);
    EXPECT_TRUE(folderResult.notAFile);
    EXPECT_NE(folderResult.errorText.find("The settings file \"" +
                                          (folder / "Folder.xml").string() +
                                          "\" is not a regular file"),
              std::string::npos)
        << folderResult.errorText;
}

// A file that failed to load is kept as .bak before the save replaces it; the
// file written then loads.
TEST(SettingsFile, BrokenFileIsKeptBesideTheNewOne)
{
    TempFolder folder;
    const fs::path file = folder / "Settings.xml";
    const std::string broken = "<Settings><Chaser Intensity=\"200\"";
    // An older .bak already exists and must be replaced by the broken file's bytes.
    WriteBytes(folder / "Settings.xml.bak", "older copy");
    WriteBytes(file, broken);

    SettingsValues v;
    const SettingsResult load = ReadSettingsFile(file, v);
    ASSERT_FALSE(load.ok);
    const SettingsResult save = WriteSettingsFile(file, ChangedValues(), !load.ok);
    EXPECT_TRUE(save.ok) << save.errorText;
    EXPECT_EQ(ReadBytes(folder / "Settings.xml.bak"), broken);
    EXPECT_EQ(ReadBytes(file), Fixture("changed.xml"));
    EXPECT_TRUE(ReadSettingsFile(file, v).ok);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Settings.xml", "Settings.xml.bak"}));

    // Nothing to keep when the file has gone meanwhile.
    TempFolder empty;
    // With the keep flag set but no file to keep, the save still succeeds and makes no .bak.
    EXPECT_TRUE(WriteSettingsFile(empty / "Settings.xml", SettingsValues{}, true).ok);
    EXPECT_EQ(empty.Names(), std::vector<std::string>{"Settings.xml"});
}

// Each failed write names the file and the reason, leaves what was there and
// leaves no temporary file behind.
TEST(SettingsFile, FailedWrites)
{
    TempFolder folder;
    WriteBytes(folder / "plain", "x");
    // A folder named Settings.xml, and in kept one named Settings.xml.bak, make the replace and
    // the backup step fail.
    fs::create_directories(folder / "taken" / "Settings.xml" / "inside");
    fs::create_directories(folder / "kept" / "Settings.xml.bak" / "inside");
    WriteBytes(folder / "kept" / "Settings.xml", "<broken");
    struct Row {
        const char *name;
        fs::path file;
        bool keepBrokenCopy;
        std::string reason;
    };
    // The system's own words for each failure.
#ifdef _WIN32
    const std::string noPath = std::system_category().message(ERROR_PATH_NOT_FOUND);
    // On Windows both path cases give the same system message.
    const std::string notFolder = noPath;
#else
    const std::string noPath = "No such file or directory";
    const std::string notFolder = "Not a directory";
#endif
    const std::string isFolder = "is not a regular file; it was not replaced";
    const Row rows[] = {
        {"missing folder", folder / "missing" / "Settings.xml", false, noPath},
        {"parent is a file", folder / "plain" / "Settings.xml", false, notFolder},
        {"target is a folder", folder / "taken" / "Settings.xml", false, isFolder},
        {"backup cannot be made", folder / "kept" / "Settings.xml", true, "was not replaced"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The folder listing before and after must match, so a failed write neither changes nor
        // adds anything, temporary files included.
        const std::vector<std::string> before = Listing(row.file.parent_path());
        const SettingsResult result =
            WriteSettingsFile(row.file, SettingsValues{}, row.keepBrokenCopy);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.errorText.find("\"" + row.file.string() + "\""), std::string::npos)
            << result.errorText;
        EXPECT_NE(result.errorText.find(row.reason), std::string::npos) << result.errorText;
        EXPECT_EQ(Listing(row.file.parent_path()), before);
    }
    // The failed backup left the broken file as it was.
    EXPECT_EQ(ReadBytes(folder / "kept" / "Settings.xml"), "<broken");
}

// Hand-made settings folders: what a read says, what a save does, and what
// is on disk afterwards.
TEST(SettingsFile, HandMadeFolders)
{
    const std::string broken = "<Settings><Frame Delay=\"40\"";
    const std::string elsewhereText = "elsewhere, untouched";
    struct Row {
        const char *name;
        std::function<void(const fs::path &folder)> make;
        bool readOk;       // the read succeeds (a missing file too)
        bool notAFile;     // the read says it is no file
        bool saveOk;       // the save that follows succeeds
        std::string saved; // what then is in Settings.xml, through any link ("" none checked)
        std::function<void(const fs::path &folder)> check;
    };
    // The text that a successful save of ChangedValues() writes.
    const std::string fresh = SettingsFileText(ChangedValues());
    const Row rows[] = {
        {"a folder named Settings.xml",
         [](const fs::path &f) { fs::create_directories(f / "Settings.xml" / "inside"); }, false,
         true, false, "",
         [](const fs::path &f) { EXPECT_TRUE(fs::is_directory(f / "Settings.xml" / "inside")); }},
        {"a huge unreadable file: no copy, not replaced",
         [](const fs::path &f) {
             WriteBytes(f / "Settings.xml", "<Settings");
             fs::resize_file(f / "Settings.xml", 64ull * 1024 * 1024); // sparse where it can be
         },
         false, false, false, "",
         [](const fs::path &f) {
             // The oversized file is neither copied nor replaced: its size is unchanged and no
             // .bak exists.
             EXPECT_EQ(fs::file_size(f / "Settings.xml"), 64ull * 1024 * 1024);
             EXPECT_FALSE(fs::exists(f / "Settings.xml.bak"));
         }},
        {"an unreadable file within the limit is kept",
         [&](const fs::path &f) { WriteBytes(f / "Settings.xml", broken); }, false, false, true,
         fresh, [&](const fs::path &f) { EXPECT_EQ(ReadBytes(f / "Settings.xml.bak"), broken); }},
#ifndef _WIN32
        {"Settings.xml links elsewhere: read through it, saved to where it points",
         [&](const fs::path &f) {
             fs::create_directories(f / "real");
             WriteBytes(f / "real" / "mine.xml", Fixture("defaults.xml"));
             // A relative link target is resolved against the folder that holds the link.
             fs::create_symlink("real/mine.xml", f / "Settings.xml");
         },
         true, false, true, fresh,
         [](const fs::path &f) {
             EXPECT_TRUE(fs::is_symlink(f / "Settings.xml"));
             // The save replaced mine.xml through the link and left no other file in real.
             EXPECT_EQ(Listing(f / "real"), std::vector<std::string>{"mine.xml"});
         }},
        {"a dangling link: the file is made where it points",
         [](const fs::path &f) {
             fs::create_directories(f / "real");
             fs::create_symlink("real/new.xml", f / "Settings.xml");
         },
         true, false, true, fresh,
         [](const fs::path &f) { EXPECT_TRUE(fs::is_symlink(f / "Settings.xml")); }},
        {"the .bak is a link: nothing written through it, nothing replaced",
         [&](const fs::path &f) {
             WriteBytes(f / "Settings.xml", broken);
             WriteBytes(f / "elsewhere", elsewhereText);
             // With the .bak a link, the save must fail without writing through it: elsewhere
             // keeps its text, and Settings.xml keeps the broken bytes.
             fs::create_symlink("elsewhere", f / "Settings.xml.bak");
         },
         false, false, false, broken,
         [&](const fs::path &f) {
             EXPECT_EQ(ReadBytes(f / "elsewhere"), elsewhereText);
             EXPECT_TRUE(fs::is_symlink(f / "Settings.xml.bak"));
         }},
        {"a FIFO named Settings.xml is neither waited on nor replaced",
         [](const fs::path &f) { ASSERT_EQ(::mkfifo((f / "Settings.xml").c_str(), 0600), 0); },
         false, true, false, "",
         [](const fs::path &f) { EXPECT_TRUE(fs::is_fifo(f / "Settings.xml")); }},
        {"a link to a FIFO",
         [](const fs::path &f) {
             // A link to a FIFO is judged by what it points to and, like a plain FIFO, is flagged
             // notAFile.
             ASSERT_EQ(::mkfifo((f / "pipe").c_str(), 0600), 0);
             fs::create_symlink("pipe", f / "Settings.xml");
         },
         false, true, false, "", [](const fs::path &f) { EXPECT_TRUE(fs::is_fifo(f / "pipe")); }},
#endif
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        row.make(folder.Path());
        const fs::path file = folder / "Settings.xml";
        SettingsValues v;
        const SettingsResult read = ReadSettingsFile(file, v);
        EXPECT_EQ(read.ok, row.readOk) << read.errorText;
        EXPECT_EQ(read.notAFile, row.notAFile) << read.errorText;
        // A copy is kept only for a file that exists as a regular file and failed to read.
        const bool keep = !read.ok && !read.notAFile;
        const SettingsResult save = WriteSettingsFile(file, ChangedValues(), keep);
        EXPECT_EQ(save.ok, row.saveOk) << save.errorText;
        if (!save.ok) {
            EXPECT_NE(save.errorText.find("\"" + file.string() + "\""), std::string::npos)
                << save.errorText;
        }
        if (!row.saved.empty()) {
            EXPECT_EQ(ReadBytes(file), row.saved);
        }
        row.check(folder.Path());
        // No row may leave a temporary file behind, whether its save succeeded or not.
        for (const std::string &name : Listing(folder.Path()))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

} // namespace
