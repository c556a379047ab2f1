#pragma once
// The conflict import without its widgets: names appended to the conflict file from a
// tab-delimited text file, column by column in the order a saved format gives, each
// line either imported or copied to a reject file, and an audit trail of the run.
//
// The format is one line, "%" and for each column of the input its field token and a
// "%" ("%0%1%2%": client, case suffix, last name), kept in CfImpFmt in the data folder.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conflict/ConflictEntry.h"
#include "platform/fs/TextLines.h"
#include "platform/titan/LockRetry.h"
#include "platform/titan/Table.h"

namespace print {
class TextPrintFile;
}

namespace conflict {

// The fields a column can hold, by token: the entries of the field list.
extern const std::array<std::string, 7> ImportFieldEntries;
enum TImportToken { itClient = 0, itMatter, itLastName, itFirstName, itRelationship, itComment, itFiller };
// An entry up to its "(", trimmed: "Client code", "Filler".
std::string ImportFieldShortName(int token);

// The tokens of a format, in column order (the text between its "%" signs).
std::vector<std::string> FormatTokens(const std::string& format);
// The short names a format lists, as the format editor shows them.
std::vector<std::string> GetConflictFields(const std::string& format);
// The format of a list of short names (empty for none).
std::string FormatOfFields(const std::vector<std::string>& shortNames);
// The message for a format without the client code or the last name; empty when both are there.
std::string MissingFieldsMessage(const std::string& format);
// A format shorter than this counts as none.
inline constexpr std::size_t MinFormatLength = 5;
inline constexpr std::size_t MaxFormatTokens = 52;

// The format file of a data folder. Reading creates a missing file empty; each failure
// is shown and gives false.
bool ReadFmtFile(const std::string& dataPath, std::string& format);
bool SaveToFmtFile(const std::string& dataPath, const std::string& format);
// SaveAllFields: refuses (with its message) a format without a required field.
bool SaveAllFields(const std::string& dataPath, const std::vector<std::string>& shortNames);

// One line prepared for the conflict file: every field trimmed, then in its normal form.
struct TImportEntry : TConflictEntry {
    int Reason = 0;  // the reject bits; 0 for a line that is imported
};
inline constexpr int RejectClient = 1, RejectMatter = 2, RejectLastName = 4, RejectFormat = 8;
// The line as read, without a trailing carriage return, under the tokens.
TImportEntry PrepForQv(const std::string& line, const std::vector<std::string>& tokens);
// The audit-trail texts of a reason, from bit 8 down to bit 1.
std::vector<std::string> ReasonTexts(int reason);

// Why the import refuses a file of that kind; empty for single-byte text.
std::string NotSingleByteTextMessage(const std::string& inputName, fs::TTextKind kind);

// The reject file of an input: in the input's folder, the input's file name without its
// extension, then ".R01" to ".R99", the first that does not exist; none when all do.
std::string RejectBase(const std::string& inputName);
std::optional<std::string> NextRejectName(const std::string& inputName);

// One run of the import.
class TConflictImport {
public:
    explicit TConflictImport(std::string dataPath);
    ~TConflictImport();

    // "Run Conversion": checks the input and the right to add entries, asks Printing
    // Choices for the audit trail (report 44), converts, prints and shows the summary.
    // askPrintingChoices(mode, report) answers through the Printing Choices globals.
    bool ConvertBBClick(const std::string& inputText, const std::string& format,
                        const std::function<void(int mode, int rptNum)>& askPrintingChoices);
    // The conversion itself, reading the input a line at a time; false when the run ended
    // early (its message shown). A file that is no single-byte text (a byte-order mark,
    // UTF-16, NUL bytes) is refused before anything is written.
    bool ConvertFile(const std::string& inputName, const std::string& format);
    bool PrintReport(const std::function<void(int mode, int rptNum)>& askPrintingChoices);
    std::string SummaryMessage() const;
    // "n Records processed  m Records imported", with the reject summary at the end of a run.
    std::string CounterText() const;

    // The conflict file the run appends to, opened by ConvertFile. A record another
    // station holds is waited for as every table edit waits, then asked about.
    titan::TTable ConflictTB{"ConflictTB"};
    // The lines whose entries go into the conflict file in one transaction: a commit each
    // line costs far more than the writing, and a batch holds the file from other
    // workstations (who wait for it silently) for a third of a second or so. Each line is
    // still imported whole or not at all: when a write of a batch fails, the batch is
    // undone and the lines before the failing one are written again, and the run stops
    // at that line as a run writing one line at a time does.
    int BatchLines = 10000;

    std::string InputName;
    bool Started = false;  // the input and the conflict file were opened and reading began
    int LinesProcessed = 0;
    int LinesImported = 0;
    bool ErrorsSeen = false;
    bool RejectFailed = false;
    std::string RejectName;
    std::string RejectSummary;
    // Why a run stopped before the end of its input (a record that could not be added, a
    // read that failed); empty for a run that read it all.
    std::string StopNote;
    // One per processed line: the reason left-aligned in 4, "%", the line as read.
    std::vector<std::string> ReportLines;

private:
    struct TLine {
        int Number;        // in the input, from 1
        std::string Text;  // as read
        TImportEntry Entry;
    };
    // Writes a batch's entries and records its lines in order; false when the run stops
    // within it (its message shown).
    bool WriteBatch(const std::vector<TLine>& batch);
    // The number of lines of the batch, from its start, whose entries are in the file
    // (all of them when every write went); failure holds why the next one is not.
    std::size_t WriteLines(const std::vector<TLine>& batch, std::string& failure);
    // The entries of batch lines [from, to) in one transaction; false, with the line
    // whose write failed (to for the commit) and why, when it was undone.
    bool TryWrite(const std::vector<TLine>& batch, std::size_t from, std::size_t to, std::size_t& failedAt,
                  std::string& failure);
    bool RecordLine(const TLine& line);
    bool CreateRejectFile();

    std::string dataPath_;
    std::unique_ptr<print::TextPrintFile> reject_;
    titan::TLockRetry lockRetry_;
};

inline constexpr int ImportReportNumber = 44;
inline constexpr int ImportRight = 42;  // adding entries to the conflict file
inline const std::string NoInputFile = "No input file selected";

}  // namespace conflict
