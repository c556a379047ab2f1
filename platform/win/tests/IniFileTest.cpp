/*
 * Exercises IniFile on real files in a temporary folder: each test writes exact bytes, works
 * through the class and compares either the values read or the complete file afterwards. Fixed
 * cases cover lookup, number parsing, layout, line ends and unreadable paths. A random run then
 * checks that a write changes nothing but its own key, and two processes writing at once check
 * that no update is lost. Comparing whole files matters, since a changed comment or line end would
 * not show up in the values.
 */
#include <algorithm>
#include <random>

#include "TempHome.h"
#include "platform/fs/PathStr.h"
#include "platform/fs/Paths.h"
#include "platform/win/IniFile.h"

namespace {

namespace stdfs = std::filesystem;
using win::IniFile;
using IniFileTest = wintest::TempHome;

TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndValuesAreTrimmed) {
    const stdfs::path file = work_ / "Qvtamsel.ini";
    WriteHost(file,
              "[Setup]\r\n"
              "WSID=A1,B2,C3\r\n"
              "  ConfigWSID  =  A1 \t\r\n"
              "Quoted=\"  padded  \"\r\n"
              "Single='x'\r\n"
              "Unbalanced=\"x'\r\n"
              "Empty=\r\n"
              "[ Other Section ]\r\n"
              "WSID=Z9\r\n");
    const IniFile ini(file.native());
    EXPECT_EQ(ini.ReadString("setup", "wsid", "WError"), "A1,B2,C3");
    EXPECT_EQ(ini.ReadString("SETUP", "configwsid", "CError"), "A1");
    // Blanks outside the quotes are trimmed and those inside stay, which is how a value can keep
    // its padding. The pair of quotes itself is removed.
    EXPECT_EQ(ini.ReadString("Setup", "Quoted", ""), "  padded  ");
    EXPECT_EQ(ini.ReadString("Setup", "Single", ""), "x");
    // The two ends are different quote characters, so they are no pair and both remain part of the
    // value.
    EXPECT_EQ(ini.ReadString("Setup", "Unbalanced", ""), "\"x'");
    // A key that is present with nothing after its '=' yields the empty string; the default is for
    // a key or section that is absent.
    EXPECT_EQ(ini.ReadString("Setup", "Empty", "default"), "");
    EXPECT_EQ(ini.ReadString("Setup", "Absent", "default"), "default");
    EXPECT_EQ(ini.ReadString("other section", "WSID", ""), "Z9");
    EXPECT_EQ(ini.ReadString("Missing", "WSID", "WError"), "WError");

    // Sections are listed in file order and in the file's spelling, with the blanks inside the
    // brackets trimmed off.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Setup", "Other Section"}));
    EXPECT_EQ(ini.ReadSection("SETUP"),
              (std::vector<std::string>{"WSID", "ConfigWSID", "Quoted", "Single", "Unbalanced", "Empty"}));
    const auto values = ini.ReadSectionValues("Other Section");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], (std::pair<std::string, std::string>{"WSID", "Z9"}));
    EXPECT_TRUE(ini.SectionExists("OTHER SECTION"));
    // The whole name must match; the beginning of "Other Section" is not enough.
    EXPECT_FALSE(ini.SectionExists("Other"));
    EXPECT_TRUE(ini.ValueExists("setup", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("setup", "Absent"));

    // The same file through a Windows path in another spelling.
    ASSERT_TRUE(fs::EnsureWorkstation());
    // W: now leads to the test's folder. The path below differs from the real file name in the
    // case of both the drive letter and the name, so the lookup must ignore case in each.
    ASSERT_TRUE(fs::MapDrive('W', work_));
    EXPECT_EQ(IniFile("w:\\QVTAMSEL.INI").ReadString("Setup", "WSID", ""), "A1,B2,C3");
}

TEST_F(IniFileTest, NumbersAndBooleans) {
    const stdfs::path file = work_ / "n.ini";
    WriteHost(file,
              "[N]\nDec=42\nNeg=-17\nPlus=+5\nHex=0x1F\nDollar=$ff\nNegHex=-$10\nAllBits=$FFFFFFFF\n"
              "Max=2147483647\nMin=-2147483648\nTooBig=2147483648\nJunk=12ab\nSpaced= 7 \nEmpty=\nZero=0\nOne=1\n");
    const IniFile ini(file.native());
    struct Case {
        const char* key;
        int expected;
    };
    // No key holds -99, so that result means the text was refused and the default returned. Hex
    // may fill all 32 bits, which makes $FFFFFFFF read as -1, while the decimal 2147483648 is one
    // above the largest int and is refused. The minimum is spelled as a subtraction because
    // 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"Dec", 42},       {"Neg", -17},        {"Plus", 5},        {"Hex", 31},       {"Dollar", 255},
        {"NegHex", -16},   {"AllBits", -1},     {"Max", 2147483647}, {"Min", -2147483647 - 1},
        {"TooBig", -99},   {"Junk", -99},       {"Spaced", 7},      {"Empty", -99},    {"Absent", -99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadInteger("n", c.key, -99), c.expected);
    }
    EXPECT_FALSE(ini.ReadBool("N", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("N", "One", false));
    // Dec holds 42: true is not limited to the number 1.
    EXPECT_TRUE(ini.ReadBool("N", "Dec", false));
    EXPECT_TRUE(ini.ReadBool("N", "Junk", true));  // not a number: the default
    EXPECT_FALSE(ini.ReadBool("N", "Junk", false));

    IniFile w((work_ / "w.ini").native());
    ASSERT_TRUE(w.WriteInteger("S", "I", -12345));
    ASSERT_TRUE(w.WriteBool("S", "B", true));
    EXPECT_EQ(w.ReadInteger("S", "I", 0), -12345);
    EXPECT_TRUE(w.ReadBool("S", "B", false));
    EXPECT_EQ(w.ReadString("S", "B", ""), "1");
}

// Edits must leave comments, blank lines and the order of the other lines alone. A replaced line
// is rewritten whole as name=value: it keeps the file's spelling WSID but loses the blanks around
// '=' and its trailing comment.
TEST_F(IniFileTest, WritingKeepsTheLayout) {
    const stdfs::path file = work_ / "layout.ini";
    WriteHost(file,
              "; settings of this workstation\n"
              "\n"
              "[Setup]\n"
              "WSID = A1   ; the first is ours\n"
              "ConfigWSID=A1\n"
              "\n"
              "; printers follow\n"
              "[Printers]\n"
              "Default=Laser\n");
    IniFile ini(file.native());
    ASSERT_TRUE(ini.WriteString("SETUP", "wsid", "B2"));
    // The new key goes after the last key of its section, before the blank line and the comment
    // that lead to [Printers].
    ASSERT_TRUE(ini.WriteString("setup", "NewKey", "new"));
    ASSERT_TRUE(ini.WriteString("Printers", "Label", "Zebra"));
    ASSERT_TRUE(ini.WriteString("Added", "K", "v"));
    EXPECT_EQ(ReadHost(file),
              "; settings of this workstation\n"
              "\n"
              "[Setup]\n"
              "WSID=B2\n"
              "ConfigWSID=A1\n"
              "NewKey=new\n"
              "\n"
              "; printers follow\n"
              "[Printers]\n"
              "Default=Laser\n"
              "Label=Zebra\n"
              "[Added]\n"
              "K=v\n");

    ASSERT_TRUE(ini.DeleteKey("setup", "CONFIGWSID"));
    // Deleting what is not there counts as success, here and for the missing section below.
    ASSERT_TRUE(ini.DeleteKey("setup", "NoSuchKey"));
    // The comment "; printers follow" stands above the [Printers] header and so belongs to the
    // section before it; it survives the erasure.
    ASSERT_TRUE(ini.EraseSection("printers"));
    ASSERT_TRUE(ini.EraseSection("NoSuchSection"));
    EXPECT_EQ(ReadHost(file),
              "; settings of this workstation\n"
              "\n"
              "[Setup]\n"
              "WSID=B2\n"
              "NewKey=new\n"
              "\n"
              "; printers follow\n"
              "[Added]\n"
              "K=v\n");

    // What the format cannot hold is refused and changes nothing.
    const std::string before = ReadHost(file);
    // Each of these would read back as something else: a line break would start a new line, and
    // "a=b" with the value x would become the key a with the value "b=x". A blank name is no name,
    // and ']' would close the section header early.
    EXPECT_FALSE(ini.WriteString("Setup", "Multi", "line\r\nbreak"));
    EXPECT_FALSE(ini.WriteString("Setup", "a=b", "x"));
    EXPECT_FALSE(ini.WriteString("Setup", "  ", "x"));
    EXPECT_FALSE(ini.WriteString("Se]tup", "k", "x"));
    EXPECT_EQ(ReadHost(file), before);
}

TEST_F(IniFileTest, LineEndsAreKept) {
    // A new file gets CRLF.
    const stdfs::path fresh = work_ / "Qvtamsel.ini";
    IniFile ini(fresh.native());
    ASSERT_TRUE(ini.WriteString("Setup", "ConfigWSID", ""));
    ASSERT_TRUE(ini.WriteString("Setup", "WSID", ""));
    EXPECT_EQ(ReadHost(fresh), "[Setup]\r\nConfigWSID=\r\nWSID=\r\n");
    // "WError" would mean that the key was not found; an empty value that was written must come
    // back as empty.
    EXPECT_EQ(ini.ReadString("Setup", "WSID", "WError"), "");

    // A CRLF file stays CRLF, an LF one LF, a CR one CR; a last line without its end gets one.
    struct Case {
        const char* before;
        const char* after;
    };
    // The file "[A]" has no line end to copy, so it gets CRLF as a new file does. In the last case
    // the three bytes of the UTF-8 mark must stay in front and must not hide the header: if they
    // did, a second section would be added.
    const Case cases[] = {
        {"[A]\r\nx=1\r\n", "[A]\r\nx=1\r\ny=2\r\n"},
        {"[A]\nx=1\n", "[A]\nx=1\ny=2\n"},
        {"[A]\rx=1\r", "[A]\rx=1\ry=2\r"},  // lines ended by a lone CR
        {"[A]\r\nx=1", "[A]\r\nx=1\r\ny=2\r\n"},
        {"[A]", "[A]\r\ny=2\r\n"},
        {"; only a comment", "; only a comment\r\n[a]\r\ny=2\r\n"},  // a new section as spelled
        {"\xEF\xBB\xBF[A]\nx=1\n", "\xEF\xBB\xBF[A]\nx=1\ny=2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const stdfs::path file = work_ / "eol.ini";
        WriteHost(file, c.before);
        ASSERT_TRUE(IniFile(file.native()).WriteString("a", "y", "2"));
        EXPECT_EQ(ReadHost(file), c.after);
    }
}

TEST_F(IniFileTest, UnreadableFilesReadAsDefaults) {
    // A folder bearing the file's name exists but cannot be read as a file, so reads fall back to
    // the defaults and the write must report failure.
    const stdfs::path folder = work_ / "folder.ini";
    stdfs::create_directories(folder);
    IniFile ini(folder.native());
    EXPECT_EQ(ini.ReadString("S", "K", "dflt"), "dflt");
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_FALSE(ini.WriteString("S", "K", "v"));

    // Here the parent folders are missing too, and a write is expected to fail rather than create
    // them.
    IniFile nowhere((work_ / "no" / "such" / "x.ini").native());
    EXPECT_EQ(nowhere.ReadInteger("S", "K", 5), 5);
    EXPECT_FALSE(nowhere.WriteString("S", "K", "v"));
}

// Any bytes at all, fed to every reader and then written to: nothing may crash,
// the written value must read back, and every other value must stay as it was.
TEST_F(IniFileTest, RandomBytesNeverCrash) {
    // The seed is fixed, so a failing round comes back when the same build runs again; the round
    // number is printed with each failed check.
    std::mt19937 rng(20240315);
    // The zero byte needs the count constructor, because the literal "\0" would convert to an
    // empty string.
    const std::string tokens[] = {"[", "]", "=", ";", "\r\n", "\n", "\r", " ", "\t", "\"", "'", std::string(1, '\0'),
                                  "[S]", "[s", "k=", "K = v", "\xEF\xBB\xBF", "\x84", "$", "0x", "-", "Key"};
    const stdfs::path file = work_ / "random.ini";
    const std::string sections[] = {"S", "Other", "New"};
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int pieces = static_cast<int>(rng() % 60);
        for (int i = 0; i < pieces; ++i) {
            // About half of the pieces are tokens from the format, a quarter any byte and a
            // quarter one of a, b and c. Purely random bytes would seldom form a section or a key.
            switch (rng() % 4) {
            case 0: bytes += static_cast<char>(rng() % 256); break;
            case 1: bytes += static_cast<char>('a' + rng() % 3); break;
            default: bytes += tokens[rng() % std::size(tokens)]; break;
            }
        }
        // Rounds 7, 507 and so on get a run of at least 300000 equal bytes, and the round after
        // each is replaced by a header of 200001 bytes that never closes, to test very long lines.
        if (round % 500 == 7) bytes += std::string(300000 + rng() % 1000, static_cast<char>('A' + rng() % 26));
        if (round % 500 == 8) bytes = "[" + std::string(200000, 'x');
        WriteHost(file, bytes);

        IniFile ini(file.native());
        // The snapshot must be taken before the write; it is turned into the expected result below
        // and compared with what the file then holds.
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> before;
        for (const auto& s : ini.ReadSections()) before.emplace_back(s, ini.ReadSectionValues(s));
        for (const auto& s : sections) {
            (void)ini.ReadString(s, "k", "d");
            (void)ini.ReadInteger(s, "K", 0);
            (void)ini.ReadBool(s, "a", false);
            (void)ini.ValueExists(s, "b");
            (void)ini.SectionExists(s);
        }

        const std::string section = sections[rng() % std::size(sections)];
        // The round number makes each value different, so data left over from an earlier round
        // could not pass the check.
        const std::string value = "v" + std::to_string(round);
        ASSERT_TRUE(ini.WriteString(section, "Written", value)) << round;
        ASSERT_EQ(ini.ReadString(section, "WRITTEN", "none"), value) << round;
        for (auto& [s, values] : before) {
            auto after = ini.ReadSectionValues(s);
            // Names are compared without case because the random file may spell the section
            // otherwise, such as "s" for "S", and the write then goes into that one.
            if (fs::SameFileName(s, section)) {
                // The written key is the only change: in place, or added at the end.
                auto written = std::find_if(values.begin(), values.end(),
                                            [](const auto& kv) { return fs::SameFileName(kv.first, "Written"); });
                if (written != values.end())
                    written->second = value;
                else
                    values.emplace_back("Written", value);
            }
            ASSERT_EQ(after, values) << round << " [" << s << "]";
        }
    }
}

// Each process writes 100 keys of its own, A0 to A99 and B0 to B99, so the names never clash. If
// one process wrote back a file it had read before the other's change, fewer than 200 keys would
// remain.
TEST_F(IniFileTest, TwoProcessesWritingOneFileLoseNothing) {
    constexpr int kEach = 100;
    const std::string file = (work_ / "shared.ini").native();
    // The tag is captured by value because the parameter ends when the outer call returns, before
    // the inner function runs.
    auto writer = [&file](char tag) {
        return [&file, tag]() {
            IniFile ini(file);
            for (int i = 0; i < kEach; ++i) {
                if (!ini.WriteString("Shared", std::string(1, tag) + std::to_string(i), std::to_string(i))) return 3;
            }
            return 0;
        };
    };
    // Both are started before either is waited for, so that their writes can overlap. Exit code 3
    // marks a write that was refused.
    const pid_t a = Spawn(writer('A'));
    const pid_t b = Spawn(writer('B'));
    EXPECT_EQ(ExitCodeOf(a), 0);
    EXPECT_EQ(ExitCodeOf(b), 0);
    const IniFile ini(file);
    EXPECT_EQ(ini.ReadSection("Shared").size(), 2u * kEach);
    // Either process may be the first to create the section; the other must find it and not add a
    // second one.
    EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"Shared"});
}

}  // namespace
