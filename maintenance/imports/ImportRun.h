#pragma once
// What the client, case and insurer case imports share, without widgets: the saved
// field order, the splitting of a tab-delimited line, the reject file, the run over the
// input a piece at a time with its counters, the list of processed lines, the audit
// trail and the closing summary. Each import gives its field list, its checks and
// conversions of one line, the records it writes and its texts.
//
// Input is Windows-1252 text whose lines end at CR LF or LF; a file that holds what such
// text cannot (NUL bytes, a Unicode byte-order mark) is refused before anything is
// written. A line is read whole, however long, and goes unchanged to the reject file and
// the audit trail.
//
// A line is imported only when everything it writes was written: a record the record
// manager refuses (another workstation added it meanwhile, holds it, the disk is full)
// rejects the line with the reason said, and the run goes on with the next line.
//
// The lines of one step are written in one transaction, so that a large file does not
// pay a commit for every line. Nothing of a step is counted, listed or sent to the reject
// file before its commit. When one of its writes fails, the step is undone; the lines
// before the failing one are written whole again, the failing one alone in its own
// transaction (the lock question asked as usual, and a refusal rejecting that line only),
// and the rest of the step whole as before.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/TextLines.h"

namespace print {
class TextPrintFile;
}
namespace titan {
class TLockRetry;
class TTable;
}

namespace imports {

// ---- The saved field order ------------------------------------------------------------

// One entry of a format: the field's number in the form's field list and, for a date
// field of the case import, the digit of its date layout (0 when it has none).
struct TFormatEntry {
    int field = 0;
    int layout = 0;
    bool operator==(const TFormatEntry&) const = default;
};

// The entries of a format text ("%0%2%30 2%"), at most maxEntries; an entry that is no
// number is skipped. dateFields: the field numbers that take a layout digit.
std::vector<TFormatEntry> FormatEntries(std::string_view format, std::size_t maxEntries,
                                        const std::vector<int>& dateFields = {});
// The format text of entries: "%", then each field number (a blank and its layout when it
// has one) and "%"; empty for no entries.
std::string FormatText(const std::vector<TFormatEntry>& entries);
// A format text shorter than this is no format: the editor opens instead.
inline constexpr std::size_t MinFormatLength = 5;

// An entry of a field list up to its "(", trimmed: "Client code".
std::string FieldShortName(std::string_view listText);

// The format file (the data folder, a backslash and the name): its first line. A missing
// file is made empty. Each failure is shown and answers false.
bool ReadFmtFile(const std::string& dataPath, const std::string& fileName, std::string& format);
// Replaces the file as a whole, so that a failed write keeps the format saved before.
bool SaveToFmtFile(const std::string& dataPath, const std::string& fileName, const std::string& format);

// ---- Lines ----------------------------------------------------------------------------------

// The fields of a tab-delimited line, every one of them: "A\tB\t" is three fields, the
// last empty. No fields (nullopt) for a line without a tab.
std::optional<std::vector<std::string>> SplitTabLine(std::string_view line);

// The reject reason of a line in which the format could not be found.
inline constexpr int RejectFormat = 8;
// A line whose records the record manager refused while they were written.
inline constexpr int RejectNotWritten = 32;

// A code as a field holds it: in capitals, blank-padded or cut to the width.
std::string UpperField(std::string_view text, std::size_t width);

// A decimal number as the whole units of its last place (decimals places), "." as the
// separator; blank counts as 0. Nothing for a text that is no number or for a value of
// more than maxDigits digits (the packed field's room).
std::optional<std::int64_t> DecimalField(std::string_view text, int decimals, int maxDigits);

// ---- Reject files ---------------------------------------------------------------------------

// In the input's folder, the input's own name without its extension: C:\in.new\clients
// gives C:\in.new\clients, C:\in\clients.txt gives C:\in\clients.
std::string RejectBase(const std::string& inputName);
// The base with ".R01" to ".R99", the first that does not exist; none when all do.
std::optional<std::string> NextRejectName(const std::string& inputName);
// The input's next reject file, made new and open for writing, its name in name; none
// after the box that says why: namesTaken is given the text when all 99 names are taken.
std::unique_ptr<print::TextPrintFile> CreateRejectFile(const std::string& inputName, std::string& name,
                                                       const std::function<void(const std::string&)>& namesTaken);

// ---- A run ----------------------------------------------------------------------------------

// The texts by which an import names itself.
struct TImportTexts {
    std::string title;            // the audit trail's title
    std::string refusedLine;      // "Client not imported: "
    std::string successOpening;   // "Client records from file "
    std::string successMiddle;    // " have been imported to the Quorvant Client file."
    std::string errorOpening;     // "There were errors detected while trying to import clients from file "
    std::string errorMiddle;      // " to the Quorvant Client file. "
    std::string reportWords;      // "Client Import": the audit trail in the printing messages
    std::string registryValue;    // where the last input file is remembered
};

// One line read, as the audit trail lists it.
struct TProcessedLine {
    int reason = 0;
    std::string line;
    std::string notWritten;  // why the record manager refused its records (RejectNotWritten)
};

class TImportRun {
public:
    TImportRun(std::string dataPath, TImportTexts texts);
    virtual ~TImportRun();
    TImportRun(const TImportRun&) = delete;
    TImportRun& operator=(const TImportRun&) = delete;

    // Refuses a file that is no single-byte text, remembers the input under the import's
    // registry value, opens it and the import's data files; false (the reason shown) when
    // the run cannot start.
    bool Start(const std::string& inputName);
    // Converts up to `lines` more lines; false once the run has ended (the input's end, a
    // reject file that could not be made, a read that failed, a cancel).
    bool Step(int lines);
    // The run ends after the line it is converting.
    void Cancel() { cancelled_ = true; }
    // Closes what the run opened and sets the reject summary; called once at the end.
    void Finish();
    // Steps a started run until it ends: at once, or a piece at a time on the form's
    // timer, showing the progress and taking a Cancel between two pieces.
    using TDriver = std::function<void(TImportRun& run)>;
    // Start, the driver (unset: every Step at once) and Finish; false when it could not
    // start.
    bool RunAll(const std::string& inputName, const TDriver& driver = {});

    // "Run Conversion": a blank or missing input is said; otherwise Printing Choices is
    // asked where the audit trail goes (mode 1, report 44), and with a destination the
    // run converts the file, prints its audit trail and shows its summary. False when
    // nothing ran.
    bool ConvertBBClick(const std::string& inputText,
                        const std::function<void(int mode, int rptNum)>& askPrintingChoices,
                        const TDriver& driver = {});
    // Lines a driver converts in one Step.
    static constexpr int LinesPerStep = 1000;

    // How far the run has read: bytes of the input read and the input's size.
    std::uint64_t BytesRead() const;
    std::uint64_t InputSize() const { return inputSize_; }

    // Prints the audit trail where Printing Choices answered (report 44), asking again
    // when a print file cannot be opened.
    bool PrintReport(const std::function<void(int mode, int rptNum)>& askPrintingChoices);
    std::string SummaryMessage() const;
    // "n Records processed  m Records imported", and the reject line when there is one.
    std::string CounterText() const;

    const std::string& InputName() const { return inputName_; }
    int LinesRead() const { return linesRead_; }
    int RecordsImported() const { return recordsImported_; }
    bool ErrorsSeen() const { return errorsSeen_; }
    bool RejectFailed() const { return rejectFailed_; }
    bool Cancelled() const { return cancelled_; }
    const std::string& RejectName() const { return rejectName_; }
    const std::string& RejectLine() const { return rejectLine_; }
    const std::string& StopNote() const { return stopNote_; }
    const std::vector<TProcessedLine>& ProcessedLines() const { return processed_; }

    // The audit trail's reason texts of a reason code, from the highest bit down.
    std::vector<std::string> ReasonTexts(const TProcessedLine& entry) const;

protected:
    // Opens the import's data files; false after showing why.
    virtual bool OpenFiles() = 0;
    virtual void CloseFiles() = 0;
    // Converts one line and answers its reason code (0: the line is to be imported).
    virtual int PrepForQv(const std::string& line) = 0;
    // Writes the line just accepted, inside the transaction the run holds; the record
    // manager's failure is raised.
    virtual void WriteRecords() = 0;
    // The text of one reason bit; empty for a bit without text.
    virtual std::string ReasonText(int bit) const = 0;

    const std::string& DataPath() const { return dataPath_; }
    // Makes the lock policy the table's edit, post and delete error handler: silent
    // retries, then the lock question. While a step is written whole, any error fails at
    // once instead, and the step is done again a line at a time.
    void AttachLockRetry(titan::TTable& table);
    // The tables a failed write may leave in edit or insert mode, cancelled after it.
    virtual void CancelEdits() {}

private:
    bool CreateRejectFile();
    bool WriteToRejectFile(const std::string& line);
    // Lines from to to converted and written in one transaction, their entries given;
    // false, with nothing of them kept, when a write or the commit failed or a first reject
    // file is due. failed: the line whose write failed or that is due to make the reject
    // file, or `to` when the commit failed.
    bool WriteWhole(const std::vector<std::string>& lines, std::size_t from, std::size_t to,
                    std::vector<TProcessedLine>& entries, std::size_t& failed);
    // Lines written whole, counted and listed, the rejected ones sent to the reject file.
    void RecordWritten(std::vector<TProcessedLine>& entries);
    // One line converted and written in a transaction of its own.
    TProcessedLine WriteAlone(const std::string& line);
    // The entry counted, listed and a rejected line sent to the reject file; false when
    // the reject file failed.
    bool Record(TProcessedLine entry);

    std::string dataPath_;
    TImportTexts texts_;
    std::string inputName_;
    std::uint64_t inputSize_ = 0;
    std::uint64_t bytesRead_ = 0;
    std::unique_ptr<fs::TTextLineReader> input_;
    std::unique_ptr<print::TextPrintFile> reject_;
    bool started_ = false;
    bool ended_ = false;
    bool cancelled_ = false;
    int linesRead_ = 0;
    int recordsImported_ = 0;
    bool errorsSeen_ = false;
    bool rejectFailed_ = false;
    std::string rejectName_;
    std::string rejectLine_;
    std::string stopNote_;
    std::vector<TProcessedLine> processed_;
    bool batching_ = false;
    std::unique_ptr<titan::TLockRetry> retry_;
};

// Opens a data file of a run on key 1 (or the index named): the data folder, a backslash, the file's name,
// ";RES:" and the resource. A missing file is said with its missing text
// ("\Yclient.lf  is missing. "), a failure to open it or to set its key with its name
// text ("\YClient.lf file."); each answers false.
bool OpenImportTable(titan::TTable& table, const std::string& dataPath, const std::string& fileName,
                     const std::string& resource, const std::string& missingText, const std::string& nameText,
                     const std::string& indexName = "1");

// Why the record manager's failure to write a line's records refused it, in the system's
// words.
std::string NotWrittenText(const std::exception& error);

// The audit trail and the conversion use report 44.
inline constexpr int ImportReportNumber = 44;
inline const std::string NoInputFile = "No input file selected";

}  // namespace imports
