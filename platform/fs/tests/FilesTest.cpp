/*
 * Checks file operations given Windows paths against what really lies on the host disk. The tests
 * plant files under driveC(), the host folder behind C:, act through paths such as "C:\X\...",
 * often in another case, and then look at names, bytes, times and modes from the host side. Exact
 * spellings are part of what is checked, so the host file system has to tell case apart. ASSERT
 * guards steps that later lines build on, EXPECT the rest.
 */
#include <sys/stat.h>

#include "TempHome.h"
#include "platform/fs/Files.h"

namespace {

namespace stdfs = std::filesystem;
using Files = fstest::TempHome;

// Folders get a trailing "/", so one comparison of lists checks names, order and kind together.
std::vector<std::string> Names(const std::vector<fs::FoundFile>& found) {
    std::vector<std::string> out;
    for (const auto& f : found) out.push_back(f.name + (f.isFolder ? "/" : ""));
    return out;
}

// Walks the host folder directly, because fs::FindFiles leaves temporary names out and would hide
// what is looked for here. rfind with position 0 can match only at the start of the name.
std::vector<std::string> Leftovers(const stdfs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : stdfs::directory_iterator(folder)) {
        const std::string name = e.path().filename();
        if (name.rfind(std::string(fs::kTempPrefix), 0) == 0) out.push_back(name);
    }
    return out;
}

// The mask drops the file type bits, so the result compares directly with a mode such as 0600.
mode_t ModeOf(const stdfs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

TEST_F(Files, WildcardListingSkipsFoldersAndSorts) {
    const stdfs::path x = driveC() / "X";
    for (const char* name : {"TRIN10.RME", "trin02.rme", "TRIN01.RME", "TRIN1.RME", "TRIN001.RME", "TRINAB.TXT", "other"})
        WriteHost(x / name, name);
    stdfs::create_directories(x / "TRIN03.RME");
    WriteHost(x / ".~qv-AbC123", "a writer's temporary file");

    // Each "?" takes exactly one character here: TRIN1.RME has too few and TRIN001.RME too many.
    // The order disregards case; by plain bytes trin02.rme would come after TRIN10.RME.
    EXPECT_EQ(Names(fs::FindFiles("C:\\X\\TRIN??.RME")),
              (std::vector<std::string>{"TRIN01.RME", "trin02.rme", "TRIN10.RME"}));
    // With true the folder TRIN03.RME is listed as well, sorted in among the files rather than put
    // before or after them.
    EXPECT_EQ(Names(fs::FindFiles("c:\\x\\trin??.rme", true)),
              (std::vector<std::string>{"TRIN01.RME", "trin02.rme", "TRIN03.RME/", "TRIN10.RME"}));
    // "*.*" also takes "other", which has no dot, but not the planted temporary file. TRIN1.RME
    // precedes TRIN10.RME because '.' sorts before '0'.
    EXPECT_EQ(Names(fs::FindFiles("C:\\X\\*.*")),
              (std::vector<std::string>{"other", "TRIN001.RME", "TRIN01.RME", "trin02.rme", "TRIN1.RME", "TRIN10.RME",
                                        "TRINAB.TXT"}));
    EXPECT_EQ(Names(fs::FindFiles("C:\\X\\TRIN01.RME")), (std::vector<std::string>{"TRIN01.RME"}));
    EXPECT_EQ(Names(fs::FindFiles("C:\\X\\trin01.rme")), (std::vector<std::string>{"TRIN01.RME"}));

    ASSERT_TRUE(fs::SetFileAge("C:\\X\\TRIN10.RME", 1000000000));
    const auto one = fs::FindFiles("C:\\X\\TRIN10.RME");
    ASSERT_EQ(one.size(), 1u);
    // The file was filled with its own name, and "TRIN10.RME" is ten bytes.
    EXPECT_EQ(one[0].size, 10u);
    EXPECT_EQ(one[0].mtime, 1000000000);
    EXPECT_FALSE(one[0].isFolder);

    EXPECT_TRUE(fs::FindFiles("C:\\Nowhere\\*.*").empty());
    EXPECT_TRUE(fs::FindFiles("C:\\X\\").empty());
}

// A name with a '\\' in it is one entry of its folder: found, looked up and deleted as
// that entry, never as the path its text spells.
TEST_F(Files, AFoundNameIsOneEntryOfItsFolder) {
    const stdfs::path x = driveC() / "QVDATA" / "X";
    const std::string planted = "a\\..\\..\\..\\WINDOWS\\Qvtamsel.ini";
    WriteHost(x / planted, "");
    WriteHost(driveC() / "WINDOWS" / "Qvtamsel.ini", "[Setup]");
    stdfs::create_directories(x / "Sub");

    const auto found = fs::FindFiles("C:\\QVDATA\\X\\*.*");
    ASSERT_EQ(Names(found), std::vector<std::string>{planted});
    EXPECT_EQ(found[0].host, x / planted);

    for (const std::string& spelling : {planted, std::string("A\\..\\..\\..\\windows\\QVTAMSEL.INI")}) {
        const auto entry = fs::FindEntry("c:\\qvdata\\x", spelling);
        ASSERT_TRUE(entry.has_value()) << spelling;
        EXPECT_EQ(entry->name, planted);
        EXPECT_EQ(entry->host, x / planted);
        // The planted file is empty and the one in WINDOWS holds seven bytes, so the size shows
        // which of them was found.
        EXPECT_EQ(entry->size, 0u);
    }
    // "Sub/.." would lead to an existing folder, but it is a path and not the name of an entry.
    for (const char* none : {"", ".", "..", "Sub/..", "missing"}) EXPECT_FALSE(fs::FindEntry("C:\\QVDATA\\X", none)) << none;
    EXPECT_TRUE(fs::FindEntry("C:\\QVDATA\\X", "sub")->isFolder);

    EXPECT_FALSE(fs::DeleteFoundFile(*fs::FindEntry("C:\\QVDATA\\X", "Sub"))) << "not a file";
    EXPECT_TRUE(fs::DeleteFoundFile(found[0]));
    EXPECT_FALSE(stdfs::exists(x / planted));
    EXPECT_EQ(ReadHost(driveC() / "WINDOWS" / "Qvtamsel.ini"), "[Setup]");
    // found[0] still describes the file deleted above; a stale entry gives false.
    EXPECT_FALSE(fs::DeleteFoundFile(found[0])) << "gone already";
}

TEST_F(Files, ExistenceTellsFilesFromFolders) {
    WriteHost(driveC() / "D" / "f.txt", "x");
    EXPECT_TRUE(fs::FileExists("C:\\D\\F.TXT"));
    EXPECT_FALSE(fs::DirectoryExists("C:\\D\\F.TXT"));
    EXPECT_TRUE(fs::DirectoryExists("C:\\d"));
    EXPECT_FALSE(fs::FileExists("C:\\d"));
    EXPECT_FALSE(fs::FileExists("C:\\D\\g.txt"));
    EXPECT_FALSE(fs::FileExists(""));
}

TEST_F(Files, FileAgeRoundTrips) {
    WriteHost(driveC() / "f.txt", "x");
    const std::time_t when = 1000000000;  // 9 September 2001
    ASSERT_TRUE(fs::SetFileAge("C:\\F.TXT", when));
    // FileAge returns an optional, and an empty one never equals a plain value, so this also
    // checks that there is an age.
    EXPECT_EQ(fs::FileAge("c:\\f.txt"), when);
    EXPECT_FALSE(fs::FileAge("C:\\missing").has_value());
    // The root of C: exists, but a folder has no age.
    EXPECT_FALSE(fs::FileAge("C:\\").has_value());
    EXPECT_FALSE(fs::SetFileAge("C:\\missing", when));
}

TEST_F(Files, CopyFileKeepsTimeAndRefusesWhenAsked) {
    // The explicit length carries the text past its embedded NUL, where construction from the bare
    // literal would stop. The 18 bytes include the literal's closing NUL.
    const std::string bytes("clone\0\x84\xff template", 18);
    WriteHost(driveC() / "QV" / "Yclient.clo", bytes);
    ::chmod((driveC() / "QV" / "Yclient.clo").c_str(), 0640);
    // A time long past tells a kept time from the moment of copying.
    ASSERT_TRUE(fs::SetFileAge("C:\\QV\\Yclient.clo", 1000000000));
    stdfs::create_directories(driveC() / "QVDATA");

    ASSERT_TRUE(fs::CopyFile("C:\\qv\\YCLIENT.CLO", "C:\\QVDATA\\Yclient.lf", true));
    EXPECT_EQ(ReadHost(driveC() / "QVDATA" / "Yclient.lf"), bytes);
    EXPECT_EQ(fs::FileAge("C:\\QVDATA\\Yclient.lf"), 1000000000);
    EXPECT_EQ(ModeOf(driveC() / "QVDATA" / "Yclient.lf"), fs::NewFileMode()) << "a new file's mode, not the template's";

    // failIfExists leaves an existing target alone, in any spelling.
    WriteHost(driveC() / "QV" / "other.clo", "other");
    EXPECT_FALSE(fs::CopyFile("C:\\QV\\other.clo", "C:\\QVDATA\\YCLIENT.LF", true));
    EXPECT_EQ(ReadHost(driveC() / "QVDATA" / "Yclient.lf"), bytes);
    // Without it the existing file is replaced and keeps its spelling.
    ASSERT_TRUE(fs::CopyFile("C:\\QV\\other.clo", "C:\\QVDATA\\YCLIENT.LF", false));
    EXPECT_EQ(ReadHost(driveC() / "QVDATA" / "Yclient.lf"), "other");
    EXPECT_FALSE(stdfs::exists(driveC() / "QVDATA" / "YCLIENT.LF"));

    EXPECT_FALSE(fs::CopyFile("C:\\QV\\missing.clo", "C:\\QVDATA\\m.lf", false));
    EXPECT_FALSE(fs::CopyFile("C:\\QV\\other.clo", "C:\\QVDATA", false));  // a folder is never replaced
    EXPECT_FALSE(fs::CopyFile("C:\\QV", "C:\\QVDATA\\x", false));
    EXPECT_FALSE(fs::CopyFile("C:\\QV\\other.clo", "C:\\NoFolder\\x", false));
    // The bytes are read back next, since a copy that emptied its target first would destroy its
    // own source.
    EXPECT_TRUE(fs::CopyFile("C:\\QV\\other.clo", "C:\\qv\\OTHER.CLO", false));  // onto itself
    EXPECT_EQ(ReadHost(driveC() / "QV" / "other.clo"), "other");
    EXPECT_TRUE(Leftovers(driveC() / "QVDATA").empty());
    EXPECT_TRUE(Leftovers(driveC() / "QV").empty());
}

TEST_F(Files, RenameFileRefusesAnExistingTarget) {
    const stdfs::path d = driveC() / "D";
    WriteHost(d / "a.txt", "a");
    WriteHost(d / "b.txt", "b");

    EXPECT_FALSE(fs::RenameFile("C:\\D\\a.txt", "C:\\D\\b.txt"));
    EXPECT_FALSE(fs::RenameFile("C:\\D\\a.txt", "C:\\D\\B.TXT"));  // the same file to Windows
    EXPECT_EQ(ReadHost(d / "b.txt"), "b");
    EXPECT_EQ(ReadHost(d / "a.txt"), "a");

    // The new name finds the source file itself, so the refusal of existing targets must not apply
    // here.
    ASSERT_TRUE(fs::RenameFile("C:\\d\\A.TXT", "C:\\D\\A.Txt"));  // a change of case only
    EXPECT_EQ(Names(fs::FindFiles("C:\\D\\*.*")), (std::vector<std::string>{"A.Txt", "b.txt"}));

    stdfs::create_directories(driveC() / "Sub");
    ASSERT_TRUE(fs::RenameFile("C:\\D\\a.txt", "C:\\SUB\\Moved.txt"));
    EXPECT_EQ(ReadHost(driveC() / "Sub" / "Moved.txt"), "a");
    ASSERT_TRUE(fs::RenameFile("C:\\Sub", "C:\\Sub2"));  // folders too
    EXPECT_TRUE(fs::FileExists("C:\\SUB2\\moved.txt"));

    EXPECT_FALSE(fs::RenameFile("C:\\D\\missing", "C:\\D\\x"));
    EXPECT_FALSE(fs::RenameFile("C:\\D\\b.txt", "C:\\NoFolder\\b.txt"));
}

TEST_F(Files, FoldersAndDeletes) {
    stdfs::create_directories(driveC() / "DATA");
    EXPECT_FALSE(fs::CreateDir("C:\\Data\\A\\B"));  // one level only
    // Success also shows that the failed call above did not leave A behind, since creating an
    // existing folder gives false.
    EXPECT_TRUE(fs::CreateDir("C:\\Data\\A"));
    EXPECT_FALSE(fs::CreateDir("C:\\data\\a"));  // exists already
    EXPECT_TRUE(fs::ForceDirectories("C:\\data\\a\\New\\Deep"));
    EXPECT_TRUE(stdfs::is_directory(driveC() / "DATA" / "A" / "New" / "Deep"));
    EXPECT_TRUE(fs::ForceDirectories("C:\\DATA\\A"));  // nothing to do
    EXPECT_FALSE(fs::ForceDirectories(""));

    WriteHost(driveC() / "DATA" / "f.txt", "x");
    EXPECT_FALSE(fs::ForceDirectories("C:\\DATA\\f.txt"));
    EXPECT_FALSE(fs::DeleteFile("C:\\DATA\\A"));  // not a file
    EXPECT_FALSE(fs::RemoveDir("C:\\DATA\\A"));   // not empty
    EXPECT_TRUE(fs::RemoveDir("C:\\DATA\\A\\NEW\\DEEP"));
    EXPECT_TRUE(fs::DeleteFile("C:\\data\\F.TXT"));
    EXPECT_FALSE(fs::DeleteFile("C:\\data\\F.TXT"));
    EXPECT_FALSE(fs::RemoveDir("C:\\data\\missing"));
}

TEST_F(Files, WholeFilesReadAndWriteAtomically) {
    std::string all;
    // Every byte value occurs once, so a NUL, a line break or a high byte that was changed or cut
    // off would show.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    stdfs::create_directories(driveC() / "QVDATA");

    ASSERT_TRUE(fs::WriteFileAtomic("C:\\QVDATA\\Bytes.bin", all));
    EXPECT_EQ(fs::ReadFileBytes("c:\\qvdata\\BYTES.BIN"), all);
    EXPECT_EQ(ModeOf(driveC() / "QVDATA" / "Bytes.bin"), fs::NewFileMode());

    ::chmod((driveC() / "QVDATA" / "Bytes.bin").c_str(), 0600);
    ASSERT_TRUE(fs::WriteFileAtomic("C:\\QVDATA\\BYTES.BIN", "second"));
    EXPECT_EQ(ReadHost(driveC() / "QVDATA" / "Bytes.bin"), "second");
    EXPECT_EQ(ModeOf(driveC() / "QVDATA" / "Bytes.bin"), 0600u);  // an existing file keeps its mode
    ASSERT_TRUE(fs::WriteFileAtomic("C:\\QVDATA\\Empty", ""));
    // An empty file yields an empty string, distinct from the missing value that a failed read
    // gives.
    EXPECT_EQ(fs::ReadFileBytes("C:\\QVDATA\\Empty"), "");

    EXPECT_FALSE(fs::WriteFileAtomic("C:\\NoFolder\\x", "x"));
    EXPECT_FALSE(fs::WriteFileAtomic("C:\\QVDATA", "x"));
    EXPECT_FALSE(fs::ReadFileBytes("C:\\QVDATA").has_value());
    EXPECT_FALSE(fs::ReadFileBytes("C:\\QVDATA\\missing").has_value());
    EXPECT_TRUE(Leftovers(driveC() / "QVDATA").empty());

    // This variant takes a host path, and the mode for the new file is passed in.
    ASSERT_TRUE(fs::WriteFileAtomicHost(work_ / "secret", "s", 0600));
    EXPECT_EQ(ModeOf(work_ / "secret"), 0600u);
    EXPECT_EQ(ReadHost(work_ / "secret"), "s");
    EXPECT_FALSE(fs::WriteFileAtomicHost(work_ / "missing" / "x", "s"));
}

}  // namespace
