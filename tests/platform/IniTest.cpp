/*
 * Checks getPrivateProfileString and writePrivateProfileString, which read and write INI files
 * named by Windows paths that map under a simulator root folder. The Ini fixture points that root
 * at a fresh temporary directory for each test and puts the previous root back afterwards; its get
 * helper pads the buffer with '#' to catch a missing terminator or a write past the stated size.
 * The tests pin down the parsing rules (trimming, case, quotes, duplicates, comments), truncation,
 * CRLF and byte order marks, case-blind path matching with cached folder listings, and how writes
 * edit a file in place or refuse input that would not read back.
 */
#include "platform/os/Ini.h"
#include "platform/os/Paths.h"
#include "tests/support/FileModesBind.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using platform::os::getPrivateProfileString;
using platform::os::writePrivateProfileString;

// Each test gets its own simulator folder, so Windows paths land in a fresh
// directory and nothing leaks between tests.
class Ini : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot = platform::os::simulatorRoot();
        // mkdtemp replaces the XXXXXX in place, so tmpl must be a writable array.
        char tmpl[] = "/tmp/initest.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        platform::os::setSimulatorRoot(root);
        // Creates the host folder that kIni's C:\Kovrant\B737 maps to, so tests can write the file
        // there.
        std::filesystem::create_directories(root + "/Kovrant/B737");
    }
    void TearDown() override {
        platform::os::setSimulatorRoot(savedRoot);
        std::filesystem::remove_all(root);
    }

    void writeRaw(const std::string& relative, const std::string& content) {
        // Binary mode writes the bytes unchanged, so CRLF endings and a byte order mark stay
        // exactly as given.
        std::ofstream(root + "/" + relative, std::ios::binary) << content;
    }
    std::string readRaw(const std::string& relative) {
        std::ifstream in(root + "/" + relative, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string get(const char* section, const char* key, const char* def = "DEF", std::uint32_t size = 64,
                    const std::string& path = kIni) {
        // Eight spare '#' bytes past size let the checks below see whether anything beyond the
        // stated buffer was written.
        std::string buf(size + 8, '#');
        std::uint32_t n = getPrivateProfileString(section, key, def, buf.data(), size, path);
        // n is the returned length, so the byte at n must be the terminator.
        EXPECT_EQ(buf[n], '\0') << "result not terminated";
        EXPECT_EQ(buf[size], '#') << "wrote past the buffer";
        return buf.substr(0, n);
    }

    // Under the fixture's root this maps to Kovrant/B737/734.ini.
    static inline const std::string kIni = "C:\\Kovrant\\B737\\734.ini";
    std::string root;
    std::string savedRoot;
};

// Sample file for the reading rules: [Sound] appears twice so that only the first is searched,
// [Startup] has two keys differing only in case, and the [Engines] values exercise quotes and
// trailing text.
const char* const kPrefs =
    "; preferences\n"
    "[FSUIPC]\n"
    "useFsuipc=1\n"
    "  disableAxes   =   0   \n"
    "[Sound]\n"
    "volume=\n"
    "[Engines]\n"
    "thrustDev=12abc\n"
    "derate = 5 ; keep low\n"
    "long=0123456789ABCDEFGHIJ\n"
    "dq=\"  quoted  \"\n"
    "sq='single'\n"
    "mixed=\"half'\n"
    "inner=a \"b\" c\n"
    "lonequote=\"\n"
    "[Startup]\n"
    "StartupMode=2\n"
    "startupmode=9\n"
    ";commented=7\n"
    "no equals sign here\n"
    "[Sound]\n"
    "volume=88\n"
    "extra=1\n";

TEST_F(Ini, ReadsValuesAsTheWindowsCallDoes) {
    writeRaw("Kovrant/B737/734.ini", kPrefs);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
        const char* rule;
    };
    const Case cases[] = {
        {"FSUIPC", "useFsuipc", "1", "plain value"},
        {"FSUIPC", "disableAxes", "0", "blanks around key, '=' and value are trimmed"},
        {"fsuipc", "USEFSUIPC", "1", "section and key match without regard to case"},
        {" FSUIPC ", " useFsuipc ", "1", "blanks around the requested names do not matter"},
        {"FSUIPC", "missing", "DEF", "missing key gives the default"},
        {"Nowhere", "useFsuipc", "DEF", "missing section gives the default"},
        {"Sound", "volume", "", "a key present but empty is the empty text, not the default"},
        {"Sound", "extra", "DEF", "only the first section of a name is searched"},
        {"Engines", "thrustDev", "12abc", "trailing garbage is kept as text"},
        {"Engines", "derate", "5 ; keep low", "';' after a value is not a comment"},
        {"Engines", "dq", "  quoted  ", "matching double quotes are removed, their contents kept"},
        {"Engines", "sq", "single", "matching single quotes are removed"},
        {"Engines", "mixed", "\"half'", "quotes that do not match stay"},
        {"Engines", "inner", "a \"b\" c", "quotes inside the value stay"},
        {"Engines", "lonequote", "\"", "a single quote character stays"},
        {"Startup", "startupMode", "2", "the first of duplicate keys wins"},
        {"Startup", "commented", "DEF", "comment lines are not keys"},
        {"Startup", "no equals sign here", "DEF", "lines without '=' are ignored"},
    };
    // get uses the default "DEF" and a 64-byte buffer, so "DEF" in an expected value means the
    // lookup found nothing.
    for (const Case& c : cases) EXPECT_EQ(get(c.section, c.key), c.expected) << c.rule;
}

TEST_F(Ini, MissingFileAndMissingFolderGiveTheDefault) {
    EXPECT_EQ(get("X", "Y", "7"), "7");
    // A folder that does not exist on the host gives the default rather than an error.
    EXPECT_EQ(get("X", "Y", "7", 64, "C:\\No\\Such\\Folder\\a.ini"), "7");
}

TEST_F(Ini, DefaultLosesTrailingBlanksAndNullDefaultIsEmpty) {
    EXPECT_EQ(get("X", "Y", "abc  \t"), "abc");
    EXPECT_EQ(get("X", "Y", nullptr), "");
}

TEST_F(Ini, LongValuesAreCutToTheBufferLessOne) {
    writeRaw("Kovrant/B737/734.ini", kPrefs);
    // The size counts the terminator: 8 bytes hold 7 characters, 1 byte holds only the terminator,
    // and the 20-character value needs 21 to come back whole.
    EXPECT_EQ(get("Engines", "long", "DEF", 8), "0123456");
    EXPECT_EQ(get("Engines", "long", "DEF", 1), "");
    EXPECT_EQ(get("Engines", "long", "DEF", 20), "0123456789ABCDEFGHI");
    EXPECT_EQ(get("Engines", "long", "DEF", 21), "0123456789ABCDEFGHIJ");
    // The default is cut the same way: 5 bytes give "a lo".
    EXPECT_EQ(get("X", "Y", "a long default", 5), "a lo");
}

TEST_F(Ini, NullOrEmptyBufferAndNullNamesAreSafe) {
    writeRaw("Kovrant/B737/734.ini", kPrefs);
    char buf[4] = {'x', 'x', 'x', 'x'};
    // A null buffer returns 0, whatever size is given.
    EXPECT_EQ(getPrivateProfileString("FSUIPC", "useFsuipc", "d", nullptr, 10, kIni), 0u);
    EXPECT_EQ(getPrivateProfileString("FSUIPC", "useFsuipc", "d", buf, 0, kIni), 0u);
    EXPECT_EQ(buf[0], 'x') << "a zero-sized buffer must not be touched";
    EXPECT_EQ(get(nullptr, "useFsuipc"), "DEF");
    EXPECT_EQ(get("FSUIPC", nullptr), "DEF");
}

TEST_F(Ini, ReadsCrlfFilesAndSkipsAByteOrderMark) {
    // The first three bytes are a UTF-8 byte order mark; lines end in CRLF, with a blank CRLF line
    // between the sections.
    writeRaw("Kovrant/B737/734.ini", "\xEF\xBB\xBF[Keyboard]\r\nap_a=2,65\r\n\r\n[IRS]\r\nalignTime = 30 \r\n");
    EXPECT_EQ(get("Keyboard", "ap_a"), "2,65");
    // The blank before the CR is trimmed from the value.
    EXPECT_EQ(get("IRS", "alignTime"), "30");
}

TEST_F(Ini, PathComponentsMatchWithoutRegardToCase) {
    writeRaw("Kovrant/B737/734.ini", "[A]\nk=v\n");
    // Every component differs in case from the host's Kovrant/B737/734.ini.
    EXPECT_EQ(get("A", "k", "DEF", 64, "C:\\KOVRANT\\b737\\734.INI"), "v");
}

// The names a folder's listing gave are reused only while the folder is
// unchanged: a file added or renamed afterwards is found by its new name.
TEST_F(Ini, PathComponentsMatchAfterTheFolderChanges) {
    // Makes a folder look long unchanged, so that its names are kept.
    auto age = [&](const std::string& relative, time_t seconds) {
        // UTIME_OMIT leaves the access time alone; the modification time is set to the given
        // number of seconds ago.
        timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (root + "/" + relative).c_str(), times, 0), 0);
    };
    using platform::os::toHostPath;
    writeRaw("Kovrant/B737/Alpha.ini", "");
    // Both folders are aged, so the lookups below may reuse their cached listings.
    age("Kovrant", 3600);
    age("Kovrant/B737", 3600);
    EXPECT_EQ(toHostPath("C:\\kovrant\\b737\\ALPHA.INI"), root + "/Kovrant/B737/Alpha.ini");
    // With no file of that name, the last component keeps the requested spelling.
    EXPECT_EQ(toHostPath("C:\\kovrant\\b737\\beta.ini"), root + "/Kovrant/B737/beta.ini");

    // Adding Beta.ini updates the folder's modification time to now, so the next lookup lists the
    // folder afresh and finds the new spelling.
    writeRaw("Kovrant/B737/Beta.ini", "");
    EXPECT_EQ(toHostPath("C:\\kovrant\\b737\\beta.ini"), root + "/Kovrant/B737/Beta.ini");
    // Renaming likewise updates the folder, so the new spelling ALPHA.Ini is found.
    std::filesystem::rename(root + "/Kovrant/B737/Alpha.ini", root + "/Kovrant/B737/ALPHA.Ini");
    EXPECT_EQ(toHostPath("C:\\kovrant\\b737\\alpha.ini"), root + "/Kovrant/B737/ALPHA.Ini");

    // A folder put in place of another of the same name is read afresh.
    std::filesystem::remove_all(root + "/Kovrant/B737");
    std::filesystem::create_directories(root + "/Kovrant/b737");
    writeRaw("Kovrant/b737/Gamma.ini", "");
    // Both folders are aged again after the swap, so their modification times give no sign of
    // change; the expected path shows that the new b737 folder and its Gamma.ini are still found.
    age("Kovrant", 7200);
    age("Kovrant/b737", 7200);
    EXPECT_EQ(toHostPath("C:\\KOVRANT\\B737\\gamma.INI"), root + "/Kovrant/b737/Gamma.ini");
}

TEST_F(Ini, WriteCreatesTheFileAndReadsBack) {
    ASSERT_TRUE(writePrivateProfileString("BRIGHT", "cdu", "276", kIni));
    EXPECT_EQ(get("BRIGHT", "cdu"), "276");
    // A new file gets the section header and the key, each ended with CRLF.
    EXPECT_EQ(readRaw("Kovrant/B737/734.ini"), "[BRIGHT]\r\ncdu=276\r\n");
}

TEST_F(Ini, WriteReplacesInPlaceAppendsKeysAndSections) {
    writeRaw("Kovrant/B737/734.ini",
             "; top comment\n"
             "[A]\n"
             "one = 1\n"
             "Two=2\n"
             "; about B\n"
             "\n"
             "[B]\n"
             "x=y\n");
    ASSERT_TRUE(writePrivateProfileString("a", "two", "22", kIni));     // in place, file's spelling kept
    // Two is A's last key, so three goes in before the comment that follows it.
    ASSERT_TRUE(writePrivateProfileString("A", "three", "3", kIni));    // after the last key of A
    ASSERT_TRUE(writePrivateProfileString("C", "z", "  spaced  ", kIni));  // new section at the end
    // Every other line, the comments and the blank line included, is kept byte for byte with its
    // LF ending.
    EXPECT_EQ(readRaw("Kovrant/B737/734.ini"),
              "; top comment\n"
              "[A]\n"
              "one = 1\n"
              "Two=22\n"
              "three=3\n"
              "; about B\n"
              "\n"
              "[B]\n"
              "x=y\n"
              "[C]\n"
              "z=  spaced  \n");
    EXPECT_EQ(get("A", "one"), "1");
    EXPECT_EQ(get("A", "Two"), "22");
    EXPECT_EQ(get("A", "three"), "3");
    EXPECT_EQ(get("B", "x"), "y");
    // Blanks written around a value are trimmed on reading, so "  spaced  " reads back as
    // "spaced".
    EXPECT_EQ(get("C", "z"), "spaced");
}

TEST_F(Ini, WriteKeepsCrlfAndTouchesOnlyTheFirstDuplicate) {
    writeRaw("Kovrant/B737/734.ini", "[S]\r\nk=1\r\nk=2\r\n[S]\r\nk=3\r\n");
    ASSERT_TRUE(writePrivateProfileString("S", "k", "9", kIni));
    EXPECT_EQ(readRaw("Kovrant/B737/734.ini"), "[S]\r\nk=9\r\nk=2\r\n[S]\r\nk=3\r\n");
}

TEST_F(Ini, WriteToAnEmptySectionAndToAFileWithoutFinalNewline) {
    writeRaw("Kovrant/B737/734.ini", "[Empty]\n[Other]\na=1");
    ASSERT_TRUE(writePrivateProfileString("Empty", "k", "v", kIni));
    ASSERT_TRUE(writePrivateProfileString("New", "n", "1", kIni));
    // The key goes straight after the empty header, and a newline is added after a=1 before the
    // new section.
    EXPECT_EQ(readRaw("Kovrant/B737/734.ini"), "[Empty]\nk=v\n[Other]\na=1\n[New]\nn=1\n");
}

TEST_F(Ini, WriteIntoAMissingFolderFailsQuietly) {
    EXPECT_FALSE(writePrivateProfileString("A", "b", "c", "C:\\Kovrant\\Missing\\x.ini"));
    // The write does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(root + "/Kovrant/Missing"));
}

TEST_F(Ini, WriteRefusesWhatWouldNotReadBackAndLeavesTheFileAlone) {
    const std::string before = "[A]\nk=v\n";
    writeRaw("Kovrant/B737/734.ini", before);
    EXPECT_FALSE(writePrivateProfileString(nullptr, "k", "v", kIni));
    EXPECT_FALSE(writePrivateProfileString("A", nullptr, "v", kIni));
    EXPECT_FALSE(writePrivateProfileString("A", "k", nullptr, kIni));
    // A blank key, a value with a newline, a key containing '=' and a section containing ']' could
    // not be found again on reading, so each is refused.
    EXPECT_FALSE(writePrivateProfileString("A", "  ", "v", kIni));
    EXPECT_FALSE(writePrivateProfileString("A", "k", "two\nlines", kIni));
    EXPECT_FALSE(writePrivateProfileString("A", "k=x", "v", kIni));
    EXPECT_FALSE(writePrivateProfileString("A]B", "k", "v", kIni));
    // Keys that would read back as a comment or as a section header.
    EXPECT_FALSE(writePrivateProfileString("A", ";k", "v", kIni));
    EXPECT_FALSE(writePrivateProfileString("A", "  ;k", "v", kIni));
    EXPECT_FALSE(writePrivateProfileString("A", "[B]", "v", kIni));
    EXPECT_FALSE(writePrivateProfileString("A", "[k", "v", kIni));
    // After all the refusals, the file is byte for byte as it was.
    EXPECT_EQ(readRaw("Kovrant/B737/734.ini"), before);
    // Inside a key the same characters are harmless.
    EXPECT_TRUE(writePrivateProfileString("A", "k;[x]", "w", kIni));
    // value is zero-filled, so it is terminated even if nothing is read into it.
    char value[8] = {};
    getPrivateProfileString("A", "k;[x]", "", value, sizeof value, kIni);
    EXPECT_STREQ(value, "w");
}

TEST_F(Ini, UnreadableFileIsNotOverwritten) {
    writeRaw("Kovrant/B737/734.ini", "[A]\nk=v\n");
    ::chmod((root + "/Kovrant/B737/734.ini").c_str(), 0200);
    {
        // The write happens while modes holds, so the write-only mode 0200 applies; a file that
        // cannot be read must not be replaced by one holding only the new key.
        FileModesBind modes;
        ASSERT_TRUE(modes.holds()) << "the file's modes bind this thread";
        EXPECT_FALSE(writePrivateProfileString("A", "other", "1", kIni));
    }
    ::chmod((root + "/Kovrant/B737/734.ini").c_str(), 0600);
    // Read permission is restored before the content is checked.
    EXPECT_EQ(readRaw("Kovrant/B737/734.ini"), "[A]\nk=v\n");
}

TEST_F(Ini, WriteThenReadRoundTrips) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* readBack;
    };
    // Covers dotted keys, a long value ending in '=', an empty value, a value containing '=', and
    // a quoted value whose single quotes are stripped on reading.
    const Case cases[] = {
        {"Route", "countOfPoints", "12", "12"},
        {"Route", "Wpt.00.ident", "KORD", "KORD"},
        {"Route", "Wpt.00.latitude", "41.978603", "41.978603"},
        {"Route", "Wpt.00.vnav", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="},
        {"Route", "empty", "", ""},
        {"Route", "eq", "a=b", "a=b"},
        {"Other", "quoted", "'x'", "x"},
    };
    for (const Case& c : cases) ASSERT_TRUE(writePrivateProfileString(c.section, c.key, c.value, kIni)) << c.key;
    // A 128-byte buffer is used so that the long value is not cut.
    for (const Case& c : cases) EXPECT_EQ(get(c.section, c.key, "DEF", 128), c.readBack) << c.key;
    // Overwriting an existing key keeps one copy of it.
    ASSERT_TRUE(writePrivateProfileString("ROUTE", "COUNTOFPOINTS", "3", kIni));
    EXPECT_EQ(get("Route", "countOfPoints"), "3");
    std::string text = readRaw("Kovrant/B737/734.ini");
    // The text is lowercased so the key is found whatever spelling the file kept; find and rfind
    // agree only if it occurs once.
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(text.find("countofpoints"), text.rfind("countofpoints")) << text;
}

}  // namespace
