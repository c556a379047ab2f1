#pragma once
// The compress of data files: every record of a file copied raw, in physical order, into
// an empty file of the same specification, the count checked, and the new file put in
// the old one's place. The new file is written whole beside the old and takes its name in
// one rename, the old one kept under a numbered name as a second name of it made first:
// whatever stops the run, the live file is the old one or the new one, complete.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fileutil {

struct TCompressFile {
    const char* dataFile;  // in the data folder
    const char* newFile;   // beside it while it is written
    const char* templ;     // in the program folder
    const char* panel;     // the caption of its progress panel
};
inline constexpr int CompressFileCount = 20;
// Numbered 1 to 20 (index 0 is file 1). File 20, the relationship file, goes with file 17.
const std::array<TCompressFile, CompressFileCount>& CompressFiles();
inline constexpr int ConflictFile = 17;
inline constexpr int RelationFile = 20;

struct TCompressGroup {
    std::vector<int> files;  // 1-19, in table order
    std::string text;        // "ALL Quorvant data files"
    bool several = false;    // the delete question is asked once, before the run
};
// The group of a menu tag; nothing for a tag that selects nothing.
std::optional<TCompressGroup> CompressGroup(int tag);

// The first free numbered name for the old file: its name less the last three characters,
// then ".001" to ".999" and ".1000". Empty when none is free or the name is empty.
std::string SavedNameFor(const std::string& oldName);

// The summary's list of names: joined by ", ", with "," and a line break in place of the
// separator before names number firstBreak, firstBreak + 6, firstBreak + 12; "." at the end.
std::string JoinFileNames(const std::string& head, const std::vector<std::string>& names, int firstBreak);

// What the form shows of a run; every member does nothing by default.
struct TCompressView {
    virtual ~TCompressView() = default;
    // A file's panel: "START", "Done", "Error" or, with an empty state, written records.
    virtual void Gauge(int /*fileNo*/, const std::string& /*state*/, long /*written*/) {}
    // The files of the run are chosen and counted: their panels are shown.
    virtual void SetUpDisplay() {}
    // Lets waiting window events run, so that Stop can be pressed.
    virtual void ProcessEvents() {}
};

enum class FileState { Out = 0, ToDo = 1, Done = 2, Error = 3 };

class TCompressRun {
public:
    explicit TCompressRun(TCompressView* view = nullptr);

    // The whole run of a menu tag: the questions, each file, the summary. False when the
    // user declined or the tag selects nothing.
    bool CompressIt(int tag);
    // One file of the table (1-20); several-file mode and its answer as set by the run.
    void CompressOne(int fileNo);
    // Reads the record count and length of a selected file, as the display is set up.
    void CountFile(int fileNo);

    void RequestStop() { stopRequested_ = true; }
    bool StopRequested() const { return stopRequested_; }
    void SetSeveral(bool several, bool deleteOld) { several_ = several; deleteOld_ = deleteOld; }
    FileState State(int fileNo) const { return files_[Index(fileNo)].state; }
    void SetState(int fileNo, FileState s) { files_[Index(fileNo)].state = s; }
    long Count(int fileNo) const { return files_[Index(fileNo)].count; }
    long Written(int fileNo) const { return files_[Index(fileNo)].written; }
    long TotalWritten() const { return totalWritten_; }
    const std::string& Summary() const { return summary_; }

private:
    struct FileRun {
        FileState state = FileState::Out;
        long count = 0;
        int length = 0;
        long written = 0;
    };
    static std::size_t Index(int fileNo) { return static_cast<std::size_t>(fileNo - 1); }
    bool WantToStop();
    bool IsFileCurrentVersion(int fileNo);
    void Gauge(int fileNo, const std::string& state, long written);
    void CloseSlots();

    TCompressView* view_;
    std::array<FileRun, CompressFileCount> files_{};
    bool stopRequested_ = false;
    bool several_ = false;
    bool deleteOld_ = false;
    long totalWritten_ = 0;
    long conflictStep_ = 10;
    std::string oldName_, newName_;
    std::string summary_;
};

}  // namespace fileutil
