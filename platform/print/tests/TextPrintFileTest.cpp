/*
 * Drives print::TextPrintFile through opening, writing and ending, and compares the bytes left on
 * disk. A file opened with Create starts empty and one opened with Append grows; Close or the
 * destructor keeps the text, while Discard undoes it.
 */
#include <gtest/gtest.h>

#include "platform/fs/Files.h"
#include "platform/print/TextPrintFile.h"
#include "testsupport/TempMachine.h"

namespace {

// The marker keeps a missing file apart from an empty one.
std::string Read(const std::string& winPath) { return fs::ReadFileBytes(winPath).value_or("<missing>"); }

TEST(TextPrintFile, LinesEndInCrLfAndBytesStayAsTheyAre) {
    testsupport::TempMachine machine;
    const std::string name = machine.DataFolder() + "\\REPORT.TXT";
    print::TextPrintFile f;
    ASSERT_TRUE(f.Open(name, print::TextPrintFile::Mode::Create));
    EXPECT_TRUE(f.WriteLine("M\xFCller & Co."));
    EXPECT_TRUE(f.WriteLine());
    // A line that brings its own CR LF gets no second one.
    EXPECT_TRUE(f.WriteLine("already ended\r\n"));
    EXPECT_TRUE(f.WriteBlankLines(2));
    EXPECT_TRUE(f.Write("no end"));
    // Three calls of WriteLine and two blank lines; the text from Write has no line end and is not
    // counted.
    EXPECT_EQ(f.LinesWritten(), 5);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(Read(name), "M\xFCller & Co.\r\n\r\nalready ended\r\n\r\n\r\nno end");
}

TEST(TextPrintFile, CreateEmptiesAndAppendWritesBehindTheEnd) {
    testsupport::TempMachine machine;
    const std::string name = machine.DataFolder() + "\\Audit.txt";
    ASSERT_TRUE(fs::WriteFileAtomic(name, "old\r\n"));
    {
        print::TextPrintFile f;
        ASSERT_TRUE(f.Open("c:\\qvdata\\AUDIT.TXT", print::TextPrintFile::Mode::Append)) << "found without regard to case";
        f.WriteLine("new");
        ASSERT_TRUE(f.Close());
    }
    EXPECT_EQ(Read(name), "old\r\nnew\r\n");
    {
        print::TextPrintFile f;
        ASSERT_TRUE(f.Open(name, print::TextPrintFile::Mode::Create));
        f.WriteLine("only");
    }  // closed by its end
    EXPECT_EQ(Read(name), "only\r\n");
}

TEST(TextPrintFile, DiscardPutsTheFileBackAsOpenFoundIt) {
    testsupport::TempMachine machine;
    const std::string kept = machine.DataFolder() + "\\KEPT.TXT";
    const std::string fresh = machine.DataFolder() + "\\FRESH.TXT";
    ASSERT_TRUE(fs::WriteFileAtomic(kept, "earlier report\r\n"));
    print::TextPrintFile a, b;
    ASSERT_TRUE(a.Open(kept, print::TextPrintFile::Mode::Append));
    ASSERT_TRUE(b.Open(fresh, print::TextPrintFile::Mode::Create));
    a.WriteLine("half a report");
    b.WriteLine("half a report");
    // Flushed first, so Discard has to undo text already handed on, not just drop what is
    // buffered. The existing file gets its old content back and the new one disappears.
    a.Flush();
    b.Flush();
    a.Discard();
    b.Discard();
    EXPECT_EQ(Read(kept), "earlier report\r\n");
    EXPECT_FALSE(fs::FileExists(fresh));
}

TEST(TextPrintFile, AFileThatCannotBeMadeIsRefused) {
    testsupport::TempMachine machine;
    print::TextPrintFile f;
    // Open does not make the missing folder.
    EXPECT_FALSE(f.Open(machine.DataFolder() + "\\NOFOLDER\\X.TXT", print::TextPrintFile::Mode::Create));
    EXPECT_FALSE(f.Open(machine.DataFolder(), print::TextPrintFile::Mode::Append)) << "a folder is no print file";
    // With no file open, writing reports failure.
    EXPECT_FALSE(f.WriteLine("x"));
}

}  // namespace
