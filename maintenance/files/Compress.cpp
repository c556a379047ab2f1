#include "maintenance/files/Compress.h"

#include <cstdio>

#include "core/BFilesU.h"
#include "core/DynCharArr.h"
#include "core/QvGlobals.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/ui/Seam.h"

namespace fileutil {

namespace {

// The layer's slots of a compress: the data file, the new file, counting, the template.
constexpr int SlotOld = 1, SlotNew = 2, SlotCount = 3, SlotTemplate = 4;

// Only Yes counts as consent; any other result is taken as no.
bool Ask(const std::string& text, ui::MsgDlgType type = ui::mtConfirmation) {
    return ui::MessageDlg(text, type, ui::mbYesNo) == ui::mrYes;
}

// A layer operation; its failure's text into error.
template <class F>
bool Try(F&& action, std::string& error) {
    try {
        action();
        return true;
    } catch (const rtl::ESilentAbort& e) {
        error = e.what();
        return false;
    }
}

}  // namespace

// An entry's position is its file number less one, and CompressGroup, ConflictFile and
// RelationFile all rely on those numbers. Inserting or reordering rows without changing them would
// compress the wrong files. The table is built once and lives until the program ends, so the
// reference stays valid.
const std::array<TCompressFile, CompressFileCount>& CompressFiles() {
    static const std::array<TCompressFile, CompressFileCount> files = {{
        {"YCLIENT.LF", "YCLIENT.New", "YCLIENT.clo", "Client"},
        {"YCASE.LF", "YCASE.New", "YCASE.clo", "Case"},
        {"CASEADDR.LF", "CASEADDR.New", "CASEADDR.clo", "Case address"},
        {"CDESC.LF", "CDESC.New", "CDESC.clo", "Case description"},
        {"FSPLIT.LF", "FSPLIT.New", "FSPLIT.clo", "Fee Split"},
        {"YTABLE.LF", "YTABLE.New", "YTABLE.clo", "Simple Table"},
        {"YGRATE.LF", "YGRATE.New", "YGRATE.clo", "Group rate"},
        {"TSC.LC", "TSC.New", "TSC.clo", "Statement characteristics"},
        {"SEC.LC", "SEC.New", "CES.CLO", "Security"},
        {"YEMPL.LF", "YEMPL.New", "YEMPL.clo", "Employee"},
        {"YEMRT.LF", "YEMRT.New", "YEMRT.clo", "Employee rate"},
        {"FEE.LF", "FEE.New", "FEE.clo", "Current period Fee"},
        {"BILL.LF", "BILL.New", "BILL.clo", "Current period Bill"},
        {"HFEE.LF", "HFEE.New", "HFEE.clo", "History Fee"},
        {"HBILL.LF", "HBILL.New", "BILL.clo", "History Bill"},
        {"TRDESC.LF", "TRDESC.New", "TRDESC.clo", "Transaction description"},
        {"CONFLICT.LC", "CONFLICT.New", "CONFLICT.clo", "Conflict"},
        {"CAL.LF", "CAL.New", "CAL.clo", "Calendar"},
        {"GL.LC", "GL.New", "GL.clo", "General ledger"},
        {"RELAT.LC", "RELAT.New", "RELAT.clo", "Conflict"},
    }};
    return files;
}

// Tags are the ones the form's menu passes in, and the numbers are positions in the CompressFiles
// table. Both ends of range are included: range(12, 16) gives 12, 13, 14, 15, 16.
std::optional<TCompressGroup> CompressGroup(int tag) {
    auto range = [](int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    };
    switch (tag) {
        case 1: return TCompressGroup{range(1, 19), "ALL Quorvant data files", true};
        case 20: return TCompressGroup{range(12, 16), "ALL Quorvant transaction files", true};
        case 21: return TCompressGroup{{12}, "the Quorvant current period fee file", false};
        case 22: return TCompressGroup{{14}, "the Quorvant history fee file", false};
        case 23: return TCompressGroup{{13}, "the Quorvant current period bill file", false};
        case 24: return TCompressGroup{{15}, "the Quorvant history bill file", false};
        case 25: return TCompressGroup{{16}, "the Quorvant transaction description file", false};
        case 30: return TCompressGroup{range(1, 11), "ALL Quorvant client/matter/table files", true};
        case 31: return TCompressGroup{range(2, 5), "ALL Quorvant case files", true};
        case 32: return TCompressGroup{range(6, 11), "ALL Quorvant table files", true};
        case 33: return TCompressGroup{{1}, "the Quorvant client file", false};
        case 34: return TCompressGroup{{2}, "the Quorvant matter file", false};
        case 35: return TCompressGroup{{4}, "the Quorvant matter description file", false};
        case 36: return TCompressGroup{{3}, "the Quorvant matter address file", false};
        case 37: return TCompressGroup{{5}, "the Quorvant fee split file", false};
        case 38: return TCompressGroup{{10, 11}, "the Quorvant employee files", true};
        case 40: return TCompressGroup{{7}, "the Quorvant group rate file", false};
        case 41: return TCompressGroup{{6}, "the Quorvant simple table file", false};
        case 42: return TCompressGroup{{8}, "the Quorvant table of statement characteristics file", false};
        case 43: return TCompressGroup{{9}, "the Quorvant security file", false};
        // Lists one file but is marked as several, because CompressIt adds the relationship file
        // whenever file 17 is chosen.
        case 50: return TCompressGroup{{17}, "the Quorvant conflict of interest files", true};
        case 60: return TCompressGroup{{18}, "the Quorvant calendar file", false};
        case 70: return TCompressGroup{{19}, "the Quorvant gl control file", false};
        default: return std::nullopt;
    }
}

// For a name ending in FEE.LF the stem ends in FEE, so the first try is FEE.001, then FEE.002 if
// that is taken. Directories are checked as well as files, since either would block the name.
// Names shorter than three characters give an empty result.
std::string SavedNameFor(const std::string& oldName) {
    if (oldName.size() < 3) return "";
    const std::string stem = oldName.substr(0, oldName.size() - 3);
    for (int n = 1; n <= 1000; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", n);
        const std::string name = stem + "." + number;
        if (!fs::FileExists(name) && !fs::DirectoryExists(name)) return name;
    }
    return "";
}

// Positions are counted from 1 for the break test. With head "Left ", names A, B, C and firstBreak
// 2, the result is "Left A", a comma and carriage return, then "B, C.". With no names even the
// head is dropped, so the summary leaves the sentence out.
std::string JoinFileNames(const std::string& head, const std::vector<std::string>& names, int firstBreak) {
    if (names.empty()) return "";
    std::string text = head;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (i > 0) {
            const bool brk = number == firstBreak || number == firstBreak + 6 || number == firstBreak + 12;
            text += brk ? ",\r" : ", ";
        }
        text += names[i];
    }
    return text + ".";
}

TCompressRun::TCompressRun(TCompressView* view) : view_(view) {}

void TCompressRun::Gauge(int fileNo, const std::string& state, long written) {
    if (view_) view_->Gauge(fileNo, state, written);
}

// Pending window events run first, because that is when a press of Stop can reach RequestStop. A
// confirmed stop leaves the flag set, which is how CompressIt knows to leave its loop; a refused
// one clears it so the user is not asked again at the next poll.
bool TCompressRun::WantToStop() {
    if (view_) view_->ProcessEvents();
    if (!stopRequested_) return false;
    if (Ask("Do you want to stop the compress?")) return true;
    stopRequested_ = false;
    return false;
}

// Uses a slot of its own, apart from the two copy slots. A file that can't be opened keeps a count
// of 0 and raises no message here; CompressOne reports the trouble when it gets to the file.
void TCompressRun::CountFile(int fileNo) {
    FileRun& f = files_[Index(fileNo)];
    f.count = 0;
    f.length = 0;
    const std::string path = DataPath + "\\" + CompressFiles()[Index(fileNo)].dataFile;
    std::string error;
    if (!Try([&] { BFilesU::OpenBtrFile(SlotCount, path, 0); }, error)) return;
    Try(
        [&] {
            f.count = BFilesU::GetRecCount(SlotCount);
            BFilesU::GetRecLength(SlotCount, f.length);
        },
        error);
    // Closed in a separate Try, so the slot is released even when reading the count or length
    // failed.
    Try([] { BFilesU::CloseBtrFile(SlotCount); }, error);
}

// Compares the record length of the data file with that of its template in the program folder.
// Needs oldName_ and the file's length, both set by CompressOne beforehand. A missing or
// unreadable template or a differing length does not refuse the file: the user decides, and Yes
// lets the compress go on.
bool TCompressRun::IsFileCurrentVersion(int fileNo) {
    const std::string templ = PgmPath + "\\" + CompressFiles()[Index(fileNo)].templ;
    std::string text;
    // Stays at -1 if the template's length can't be read, so the comparison fails and the question
    // is asked.
    int length = -1;
    if (!fs::FileExists(templ)) {
        text = "The clone file " + templ + " does not exist!";
    } else {
        std::string error;
        if (!Try([&] { BFilesU::OpenBtrFile(SlotTemplate, templ, 0); }, error)) {
            text = "Unable to open file " + templ + "\r" + error;
        } else {
            Try([&] { BFilesU::GetRecLength(SlotTemplate, length); }, error);
            Try([] { BFilesU::CloseBtrFile(SlotTemplate); }, error);
        }
    }
    if (text.empty() && length == files_[Index(fileNo)].length) return true;
    if (text.empty())
        text = "The file " + oldName_ + " does not appear to be a current version" + "\r" +
               "because the record lengths are different.";
    return Ask(text + "\r\r" + "Do you want to compress " + oldName_ + " anyway?" + "\r" +
               "(If in doubt, answer yes or call Tamsel, Inc. for assistance.)");
}

// Checks each slot before closing it, so it can be called from an exit where only the old file is
// open as well as after a full copy.
void TCompressRun::CloseSlots() {
    std::string error;
    for (int slot : {SlotOld, SlotNew})
        if (BFilesU::IsFileOpen(slot)) Try([slot] { BFilesU::CloseBtrFile(slot); }, error);
}

// Runs in a fixed order: clear any leftover new file, open the old one, check its version, clone,
// copy, close, compare counts, swap. Until the swap only the new file is written, so an early exit
// leaves the live file under its own name.
void TCompressRun::CompressOne(int fileNo) {
    FileRun& f = files_[Index(fileNo)];
    const TCompressFile& file = CompressFiles()[Index(fileNo)];
    Gauge(fileNo, "START", 0);
    stopRequested_ = false;
    oldName_ = DataPath + "\\" + file.dataFile;
    newName_ = DataPath + "\\" + file.newFile;
    bool failed = false;
    if (WantToStop()) return;
    if (!fs::FileExists(oldName_)) {
        ui::ShowMessage("File " + oldName_ + " is missing.");
        Gauge(fileNo, "Error", 0);
        return;
    }
    // A leftover from an earlier run would otherwise be in the way of the clone. Deletion is tried
    // at most twice, and the check that follows tests the file itself rather than the result of
    // the call.
    for (int attempt = 0; attempt < 2 && fs::FileExists(newName_); ++attempt) btrieve::DeleteDataFile(newName_);
    if (fs::FileExists(newName_)) {
        ui::ShowMessage("Unable to delete file " + newName_);
        Gauge(fileNo, "Error", 0);
        return;
    }
    std::string error;
    // Exclusive, so that no other user changes the file between the count taken below and the last
    // record copied.
    if (!Try([&] { BFilesU::OpenBtrFile(SlotOld, oldName_, btrieve::OpenExclusive); }, error)) {
        ui::ShowMessage("Unable to open file \r\r" + oldName_ + "\r\r" + error + ContactSuffix);
        Gauge(fileNo, "Error", 0);
        f.state = FileState::Error;
        return;
    }
    // Read again now that the file is held, as the count shown on the display was taken earlier.
    // This one is the figure the copy must match at the end.
    long count = 0;
    Try(
        [&] {
            count = BFilesU::GetRecCount(SlotOld);
            BFilesU::GetRecLength(SlotOld, f.length);
        },
        error);
    if (!IsFileCurrentVersion(fileNo)) {
        Gauge(fileNo, "Error", 0);
        f.state = FileState::Error;
        CloseSlots();
        return;
    }
    // Records between two gauge updates: 500 records give a step of 10, 5000 give 100, and 100000
    // or more give 1000. The relationship file takes over the step of the conflict file, which
    // CompressIt runs just before it.
    long step = count < 1000 ? 10 : count < 100000 ? 100 : 1000;
    if (fileNo == RelationFile) step = conflictStep_;
    if (fileNo == ConflictFile) conflictStep_ = step;

    Try([&] { BFilesU::CreateCloneFile(SlotOld, newName_); }, error);
    // The outcome is judged by whether the file exists, not by the Try result above.
    if (!fs::FileExists(newName_)) {
        ui::ShowMessage("The file  " + newName_ + " can't be created." + ContactSuffix);
        Gauge(fileNo, "Error", 0);
        f.state = FileState::Error;
        CloseSlots();
        return;
    }
    if (!Try([&] { BFilesU::OpenBtrFile(SlotNew, newName_, 0); }, error)) {
        ui::ShowMessage("Unable to open file \r\r" + newName_ + "\r\r" + error + ContactSuffix);
        Gauge(fileNo, "Error", 0);
        CloseSlots();
        return;
    }
    long written = 0;
    if (WantToStop()) {
        failed = true;
    } else {
        TDynCharArr buffer(f.length);
        bool eof = false;
        bool haveRecord = Try([&] { BFilesU::StepFirstRec(SlotOld, buffer, eof); }, error);
        // After a failed first read a Yes enters the loop without a record, so nothing is written
        // and the next step is tried.
        if (!haveRecord &&
            !Ask("Unable to read first record of file " + std::string("\r") + oldName_ + "\r\r" + error +
                 ContactSuffix + "\r\r" + "Do you want to continue to try to read other records in this file?"))
            failed = true;
        while (!failed && !eof) {
            if (haveRecord) {
                // Copy counts from 1, so this takes the whole record of f.length bytes.
                if (Try([&] { BFilesU::InsertRec(SlotNew, buffer.Copy(1, f.length)); }, error)) {
                    ++written;
                    ++totalWritten_;
                } else if (!Ask("Unable to write record to file " + std::string("\r") + newName_ + "\r\r" + error +
                                    ContactSuffix + "Do you want to continue to try to write other records to this file?",
                                ui::mtError)) {
                    failed = true;
                    break;
                }
                if (written % step == 0) Gauge(fileNo, "", written);
            }
            haveRecord = Try([&] { BFilesU::StepNextRec(SlotOld, buffer, eof); }, error);
            if (!haveRecord) {
                f.state = FileState::Error;
                if (!Ask("Unable to read next record in file \r\r" + oldName_ + "\r\r" + error + ContactSuffix +
                             "Do you want to continue to try to write other records to this file?",
                         ui::mtError)) {
                    failed = true;
                    break;
                }
            }
            // Polling only when the written count is a multiple of 100 keeps event handling from
            // slowing each record.
            if (written % 100 == 0 && WantToStop()) {
                failed = true;
                break;
            }
        }
    }
    f.written = written;
    Gauge(fileNo, "Done", written);
    // Both files are closed before the swap, which has to rename them.
    CloseSlots();
    // Catches records skipped after a failed write: with 1000 counted and one refused, 999 were
    // written, so the file is marked as an error and the old one stays in place.
    if (!failed && written != count) {
        ui::MessageDlg("Error!   Error!   Error!\r\r\rAn error has been detected while compressing the file \r" + oldName_,
                       ui::mtError, {ui::mbOK});
        f.state = FileState::Error;
        failed = true;
    }
    if (!failed && f.state == FileState::ToDo) {
        const std::string saved = SavedNameFor(oldName_);
        if (!saved.empty()) {
            if (btrieve::SwapInDataFile(newName_, oldName_, saved) != btrieve::StatusOk) {
                ui::ShowMessage("Compressing of file " + oldName_ + " is done." + "\r\r" + "Warning! Warning! Warning!" +
                                "\r\r" + "Files have not been renamed correctly!" + "\r\r" + "   " + newName_ +
                                " is the compressed file." + "\r" + "   " + oldName_ + " is the uncompressed file." +
                                "\r\r" + "Please do not use your system until you speak to Tamsel,Inc.");
                return;
            }
            // In a run of several files the delete question was answered once at the start; only a
            // single file asks here.
            if (several_) {
                if (deleteOld_) btrieve::DeleteDataFile(saved);
            } else if (Ask("Compressing of file " + oldName_ + " is done." + "\r\r" +
                           "Do you want to delete the old uncompressed file?")) {
                btrieve::DeleteDataFile(saved);
            } else {
                ui::ShowMessage("The old uncompressed file has been renamed and saved as " + saved + ".");
            }
        }
    }
    if (f.state == FileState::ToDo) f.state = FileState::Done;
}

// The view is set up before the confirmation, so the user sees the files and counts being agreed
// to. States are reset first, which leaves files outside the group at Out and so skipped by the
// loop.
bool TCompressRun::CompressIt(int tag) {
    totalWritten_ = 0;
    summary_.clear();
    for (FileRun& f : files_) f = FileRun{};
    several_ = deleteOld_ = false;
    const std::optional<TCompressGroup> group = CompressGroup(tag);
    if (!group) return false;
    several_ = group->several;
    for (int n : group->files) {
        files_[Index(n)].state = FileState::ToDo;
        CountFile(n);
        // The relationship file is in no group's list; choosing file 17 is what brings it in.
        if (n == ConflictFile) {
            files_[Index(RelationFile)].state = FileState::ToDo;
            CountFile(RelationFile);
        }
    }
    if (view_) view_->SetUpDisplay();
    if (ui::MessageDlg("You are about to compress " + group->text + "." + "\r\r" + "Is this what you want to do?",
                       ui::mtConfirmation, {ui::mbOK, ui::mbNo}) != ui::mrOk)
        return false;
    if (several_)
        deleteOld_ = Ask("Do you want to delete the old uncompressed files after the compress is done?\r\r"
                         "(if not, they will be saved and renamed with a numbered suffix.)");
    stopRequested_ = false;
    for (int n = 1; n <= 19; ++n) {
        if (files_[Index(n)].state == FileState::ToDo) {
            CompressOne(n);
            // Run directly after the conflict file, as it uses that file's step and adds to its
            // count on the display. A confirmed stop skips it.
            if (n == ConflictFile && !stopRequested_) CompressOne(RelationFile);
        }
        if (stopRequested_) break;
    }
    std::vector<std::string> errors, left;
    for (int n = 1; n <= 19; ++n) {
        if (files_[Index(n)].state == FileState::Error) errors.push_back(CompressFiles()[Index(n)].dataFile);
        if (files_[Index(n)].state == FileState::ToDo) left.push_back(CompressFiles()[Index(n)].dataFile);
    }
    // After a stop, oldName_ still holds the last file worked on, which is the one that was
    // interrupted.
    summary_ = stopRequested_ ? "The compress of " + group->text + " was interrupted during the compress of " +
                                    oldName_ + "."
                              : "The compress of " + group->text + " is done.";
    summary_ += "\r\r" + JoinFileNames("Errors were detected while compressing files ", errors, 6) + "\r" +
                JoinFileNames("Files left uncompressed are ", left, 8);
    ui::ShowMessage(summary_);
    return true;
}

}  // namespace fileutil
