/*
 * Imports tab-delimited lines into the conflict file, following a saved format that says which
 * field each column holds. Each line is parsed into an entry with a reason number, 0 meaning that
 * it can be stored, and lines are then written in batches, each inside a transaction. Counting,
 * rejecting and listing come after a batch is in the file, so the totals and the audit trail
 * follow what was really stored. ConvertBBClick drives the whole run: checks, printing choice,
 * conversion, report and closing message.
 */
#include "conflict/ConflictImport.h"

#include <algorithm>

#include "conflict/ConflictText.h"
#include "core/QvGlobals.h"
#include "core/PrntDefLogic.h"
#include "core/RecordTransaction.h"
#include "core/RegSettings.h"
#include "core/ReportPrinter.h"
#include "core/UserRights.h"
#include "maintenance/imports/ImportRun.h"
#include "platform/fs/Files.h"
#include "platform/fs/TextLines.h"
#include "platform/print/TextPrintFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "platform/ui/Seam.h"

namespace conflict {

// The position of each text is the number kept in saved formats, and PrepForQv tests for those
// numbers, so reordering the list would change the meaning of every saved format. The part before
// the bracket is the short name, which FormatOfFields matches from the start of the text.
const std::array<std::string, 7> ImportFieldEntries = {
    "Client code   (7 - Required)", "Case suffix   (7)", "Last name  (30 - Required)", "First name  (20)",
    "Relationship (5)",             "Comments  (50)",    "Filler (Skip this field)",
};

namespace {

void ErrorBox(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

const std::string kCantRun = "\r\rThis program can't be run without this file.\r\r";

}  // namespace

std::string ImportFieldShortName(int token) {
    if (token < 0 || token >= static_cast<int>(ImportFieldEntries.size())) return {};
    const std::string& entry = ImportFieldEntries[static_cast<std::size_t>(token)];
    // Cuts the text at its bracket: "Case suffix   (7)" becomes "Case suffix".
    return rtl::Trim(entry.substr(0, entry.find('(')));
}

// The first character is skipped as the opening "%", and each later "%" ends a token: "%0%2%"
// gives "0" and "2". Two signs in a row give an empty token, which still takes up a column.
// Reading stops at MaxFormatTokens.
std::vector<std::string> FormatTokens(const std::string& format) {
    std::vector<std::string> tokens;
    if (format.size() < 2) return tokens;
    std::size_t start = 1;
    while (start < format.size() && tokens.size() < MaxFormatTokens) {
        std::size_t end = format.find('%', start);
        if (end == std::string::npos) end = format.size();
        tokens.push_back(format.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

std::vector<std::string> GetConflictFields(const std::string& format) {
    std::vector<std::string> names;
    for (std::string token : FormatTokens(format)) {
        // A token ends at a blank before its "%": "2 x" lists as the last name.
        token = token.substr(0, token.find(' '));
        int n = 0;
        if (rtl::TryStrToInt(token, n)) names.push_back(ImportFieldShortName(n));
    }
    return names;
}

// The reverse of GetConflictFields: "Client code" and "Last name" give "%0%2%". A name that begins
// none of the entries adds nothing to the format.
std::string FormatOfFields(const std::vector<std::string>& shortNames) {
    if (shortNames.empty()) return {};
    std::string format = "%";
    for (const std::string& name : shortNames) {
        const std::string wanted = rtl::Trim(name);
        for (std::size_t t = 0; t < ImportFieldEntries.size(); ++t) {
            if (ImportFieldEntries[t].compare(0, wanted.size(), wanted) == 0) {
                format += std::to_string(t) + "%";
                break;
            }
        }
    }
    return format;
}

std::string MissingFieldsMessage(const std::string& format) {
    // The number is searched for with both of its signs, so that "%2%" is not found inside a
    // longer number such as "%12%".
    const bool noClient = format.find("%0%") == std::string::npos;
    const bool noLast = format.find("%2%") == std::string::npos;
    const std::string head = "Your Conflict file definition must include ";
    if (noClient && noLast) return head + "Client code and Lastname!";
    if (noClient) return head + "Client code";
    if (noLast) return head + "Lastname!";
    return {};
}

// The format file is read and written as the data-maintenance imports keep theirs.
bool ReadFmtFile(const std::string& dataPath, std::string& format) {
    return imports::ReadFmtFile(dataPath, "CfImpFmt", format);
}

bool SaveToFmtFile(const std::string& dataPath, const std::string& format) {
    return imports::SaveToFmtFile(dataPath, "CfImpFmt", format);
}

// The required fields are checked before anything is written, so a refused choice leaves the saved
// format as it was.
bool SaveAllFields(const std::string& dataPath, const std::vector<std::string>& shortNames) {
    const std::string format = FormatOfFields(shortNames);
    const std::string missing = MissingFieldsMessage(format);
    if (!missing.empty()) {
        ui::ShowMessage(missing);
        return false;
    }
    return SaveToFmtFile(dataPath, format);
}

// Columns and tokens are matched by position. A line with no tab gets the format reason alone and
// its fields are not looked at. Otherwise the reasons of several bad fields add up, so that one
// line can report them all.
TImportEntry PrepForQv(const std::string& line, const std::vector<std::string>& tokens) {
    TImportEntry e;
    if (line.find('\t') == std::string::npos) {
        e.Reason = RejectFormat;
        return e;
    }
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // Two tabs in a row give an empty field, which keeps later columns in place: "A", tab,
        // tab, "B" gives "A", "" and "B". The text after the last tab is a field too.
        fields.push_back(rtl::Trim(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    std::string client, matter, last, first, relationship, comment;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        // A column missing at the end of the line counts as empty, so a missing client code or
        // last name is rejected like a blank one. Columns beyond the tokens are ignored.
        const std::string text = k < fields.size() ? fields[k] : std::string();
        const std::string& token = tokens[k];
        if (token == "0") {
            // The length is that of the trimmed text: 7 characters pass and 8 are rejected, before
            // the normal form is made.
            if (text.empty() || text.size() > 7) e.Reason += RejectClient;
            client = text;
        } else if (token == "1") {
            if (text.size() > 7) e.Reason += RejectMatter;
            matter = text;
        } else if (token == "2") {
            if (text.empty()) e.Reason += RejectLastName;
            last = text;
        } else if (token == "3") {
            first = text;
        } else if (token == "4") {
            relationship = text;
        } else if (token == "5") {
            comment = text;
        }
    }
    // Assigns only the base part of the entry, so the Reason collected above stays. Rejected lines
    // pass through here too, but TryWrite skips them.
    static_cast<TConflictEntry&>(e) = TConflictEntry::Normal(client, matter, last, first, relationship, comment);
    return e;
}

// The reason is a sum of flags, each tested by itself, so a line with a blank last name and a long
// case suffix yields two texts.
std::vector<std::string> ReasonTexts(int reason) {
    std::vector<std::string> texts;
    if (reason & RejectFormat) texts.push_back("Incorrect format in record.");
    if (reason & RejectLastName) texts.push_back("LastName is blank.");
    if (reason & RejectMatter) texts.push_back("Case suffix is >7 characters.");
    if (reason & RejectClient) texts.push_back("Client code is blank or >7 characters.");
    return texts;
}

std::string RejectBase(const std::string& inputName) { return imports::RejectBase(inputName); }

std::optional<std::string> NextRejectName(const std::string& inputName) { return imports::NextRejectName(inputName); }

TConflictImport::TConflictImport(std::string dataPath) : dataPath_(std::move(dataPath)) { lockRetry_.Attach(ConflictTB); }
TConflictImport::~TConflictImport() = default;

std::string TConflictImport::CounterText() const {
    std::string text =
        std::to_string(LinesProcessed) + " Records processed  " + std::to_string(LinesImported) + " Records imported";
    if (!RejectSummary.empty()) text += "\r\r" + RejectSummary;
    if (!StopNote.empty()) text += "\r\r" + StopNote;
    return text;
}

bool TConflictImport::CreateRejectFile() {
    RejectFailed = false;
    reject_ = imports::CreateRejectFile(InputName, RejectName, ErrorBox);
    return reject_ != nullptr;
}

// Adds the storable entries from index from up to, but not including, to, as one transaction. On
// failure it returns false with the error's text instead of raising it.
bool TConflictImport::TryWrite(const std::vector<TLine>& batch, std::size_t from, std::size_t to,
                               std::size_t& failedAt, std::string& failure) {
    // This is also the loop's counter, so after an exception it names the line that failed. When
    // the commit itself fails it equals to, as every line had been posted.
    failedAt = from;
    try {
        TRecordTransaction transaction;
        for (; failedAt < to; ++failedAt) {
            const TImportEntry& e = batch[failedAt].Entry;
            // Rejected lines stay in the batch to keep the order of the file. They are passed over
            // here and handled in RecordLine.
            if (e.Reason != 0) continue;
            ConflictTB.Append();
            e.Write(ConflictTB);
            ConflictTB.Post();
        }
        transaction.Commit();
        return true;
    } catch (const std::exception& ex) {
        // A failed post can leave the table in insert. Cancelling drops the unfinished record
        // before WriteLines tries other lines.
        if (ConflictTB.State() == titan::TDataSetState::dsInsert) ConflictTB.Cancel();
        failure = ex.what();
        return false;
    }
}

std::size_t TConflictImport::WriteLines(const std::vector<TLine>& batch, std::string& failure) {
    std::size_t failedAt = 0, again = 0;
    if (TryWrite(batch, 0, batch.size(), failedAt, failure)) return batch.size();
    // The batch was undone. The lines before the failing one go in again, together, or
    // one at a time when that fails too; the failing line is not tried again, so the run
    // stops where a run of one line at a time would.
    std::string why;
    if (failedAt == 0 || TryWrite(batch, 0, failedAt, again, why)) return failedAt;
    for (std::size_t i = 0; i < failedAt; ++i) {
        if (batch[i].Entry.Reason == 0 && !TryWrite(batch, i, i + 1, again, why)) {
            // A line that went in before has now failed by itself, so its error replaces the first
            // one and the run stops here instead.
            failure = why;
            return i;
        }
    }
    return failedAt;
}

// Must be called only for lines whose batch is already written. It returns false when the reject
// file cannot take the line, and such a line is then not listed in the report either.
bool TConflictImport::RecordLine(const TLine& line) {
    LinesProcessed = line.Number;
    if (line.Entry.Reason == 0) {
        ++LinesImported;
    } else {
        ErrorsSeen = true;
        if (!reject_ || !reject_->WriteLine(line.Text)) return false;
    }
    char reason[8];
    // The reason takes four characters, left-aligned, and a "%" follows: an imported line begins
    // "0   %". PrintReport cuts the entry at these same positions, so the two must change
    // together.
    std::snprintf(reason, sizeof reason, "%-4d", line.Entry.Reason);
    ReportLines.push_back(std::string(reason) + "%" + line.Text);
    return true;
}

bool TConflictImport::WriteBatch(const std::vector<TLine>& batch) {
    std::string failure;
    // Lines before this index are settled. If it is less than the batch's size, it is the index of
    // the line that could not be added.
    const std::size_t written = WriteLines(batch, failure);
    bool recorded = true;
    for (std::size_t i = 0; i < written; ++i) {
        // After a reject line that could not be kept, the entries the batch wrote are
        // still counted and listed: they are in the file.
        if (recorded) recorded = RecordLine(batch[i]);
        else if (batch[i].Entry.Reason == 0) RecordLine(batch[i]);
    }
    if (!recorded) return false;
    if (written == batch.size()) return true;
    // The entries before it stay; this line and the rest are not imported.
    LinesProcessed = batch[written].Number;
    ErrorBox(failure + "\r\rUnable to post to file " + dataPath_ + "\\conflict.lc." + ContactSuffix);
    StopNote = "Record " + std::to_string(LinesProcessed) + " could not be added; the import stopped there.";
    return false;
}

// An empty result means that the text can be read; ConvertFile takes any other result as a
// refusal.
std::string NotSingleByteTextMessage(const std::string& inputName, fs::TTextKind kind) {
    std::string what;
    switch (kind) {
    case fs::TTextKind::Utf8Bom: what = " begins with a byte-order mark: it is Unicode (UTF-8) text."; break;
    case fs::TTextKind::Utf16: what = " is Unicode (UTF-16) text."; break;
    case fs::TTextKind::NulBytes: what = " holds NUL bytes: it is Unicode (UTF-16) text or no text file at all."; break;
    default: return {};
    }
    return "The file " + inputName + what +
           "\r\rThe conflict import reads tab-delimited text in the Windows character set (ANSI). Save the file "
           "as such a text file and import it again.\r\rNothing has been imported.";
}

// Returns false when the run could not begin or left a StopNote; rejected lines alone do not make
// it false. Started tells the two failures apart: it stays false until the input and the conflict
// table are open.
bool TConflictImport::ConvertFile(const std::string& inputName, const std::string& format) {
    InputName = inputName;
    // All results of an earlier run are cleared first, so that a refusal below does not leave old
    // counts, names or report lines to be shown.
    LinesProcessed = LinesImported = 0;
    ErrorsSeen = RejectFailed = false;
    RejectName.clear();
    RejectSummary.clear();
    StopNote.clear();
    ReportLines.clear();
    reject_.reset();
    Started = false;
    // A file the import would read wrongly is refused before anything is written.
    if (const std::string refusal = NotSingleByteTextMessage(inputName, fs::CheckSingleByteText(inputName));
        !refusal.empty()) {
        ErrorBox(refusal);
        return false;
    }
    WriteHostValue("ConflictImpPaths", inputName);
    fs::TTextLineReader input;
    if (!input.Open(inputName)) {
        ErrorBox("Unable to open file " + inputName + "." + kCantRun + "The file cannot be read." + ContactSuffix);
        return false;
    }
    const std::string conflictPath = dataPath_ + "\\Conflict.lc";
    if (!fs::FileExists(conflictPath)) {
        ErrorBox("File " + conflictPath + "  is missing. \r\r" + ContactSuffix);
        return false;
    }
    titan::TTable& conflictTB = ConflictTB;
    // The table may still be open from an earlier run, and is closed before it is given its name
    // again.
    if (conflictTB.Active()) conflictTB.Close();
    conflictTB.SetDatabaseName("QVWIN");
    conflictTB.SetTableName(conflictPath + ";RES:Conflict");
    try {
        conflictTB.Open();
    } catch (const std::exception& e) {
        ErrorBox(std::string(e.what()) + "\r\rUnable to open the " + conflictPath + " file." + ContactSuffix);
        return false;
    }
    try {
        conflictTB.SetIndexName("1");
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        return false;
    }

    const std::vector<std::string> tokens = FormatTokens(format);
    Started = true;
    // Lines are read into a batch and recorded (counted, rejected, listed) once its
    // entries are in the file, so that a run that stops records no line after the stop.
    std::vector<TLine> batch;
    int entries = 0, read = 0;
    bool goOn = true, rejectRefused = false;
    // goOn is tested before the read, so no further line is taken from the input once a batch has
    // stopped the run.
    for (std::string line; goOn && input.ReadLine(line);) {
        TImportEntry e = PrepForQv(line, tokens);
        ++read;
        // The reject file is made at the first rejected line, once the lines before it
        // are in: a run that cannot make it stops at that line.
        if (e.Reason != 0 && !reject_) {
            goOn = WriteBatch(batch);
            batch.clear();
            entries = 0;
            if (!goOn) break;
            if (!CreateRejectFile()) {
                rejectRefused = true;
                break;
            }
        }
        // Only storable entries count towards the batch size, so a batch may hold more lines than
        // BatchLines when some are rejected.
        entries += e.Reason == 0;
        batch.push_back({read, std::move(line), std::move(e)});
        // A BatchLines of zero or less works as 1, which writes after each storable entry.
        if (entries >= std::max(BatchLines, 1)) {
            goOn = WriteBatch(batch);
            batch.clear();
            entries = 0;
        }
    }
    // Writes the last, partly filled batch. If the loop ended because the reject file was refused,
    // the batch is already empty and this adds nothing.
    if (goOn) goOn = WriteBatch(batch);
    if (goOn && rejectRefused) {
        LinesProcessed = read;
        ErrorsSeen = RejectFailed = true;
    }
    // The end of the input and a failed read both end the loop, so the reader is asked which it
    // was. The lines read before the failure are already stored.
    if (goOn && !rejectRefused && input.Failed()) {
        ErrorBox("Unable to read the file " + inputName + ".\r\rThe file could not be read to its end." + ContactSuffix);
        StopNote = "The file could not be read after record " + std::to_string(LinesProcessed) +
                   "; the import stopped there.";
    }
    if (ErrorsSeen && RejectFailed) RejectSummary = "Reject File not created.";
    else if (ErrorsSeen) RejectSummary = "Reject File is " + RejectName;
    if (reject_) {
        reject_->Close();
        reject_.reset();
    }
    conflictTB.Close();
    return StopNote.empty();
}

bool TConflictImport::PrintReport(const std::function<void(int mode, int rptNum)>& askPrintingChoices) {
    TReportPrinter printer(
        {"You will not be able to print the Conflict Import audit trail to file", ImportReportNumber, askPrintingChoices});
    if (!printer.BeginPrintReport()) return false;
    const std::string title = TReportPrinter::DatedTitle("       Quorvant Import Conflict records  ", true);
    const auto heading = [title](TReportPrinter& p, int extra) {
        p.PrintLine(p.Header(title) + "   Page " + std::to_string(p.PageNum()), extra);
    };
    const std::string indent6(6, ' '), indent10(10, ' ');
    TListReport report;
    report.subject = "Conflict Import audit trail";
    report.firstHeading = [&](TReportPrinter& p) {
        p.PrintLine(indent6, 1);
        heading(p, 1);
        p.PrintLine(indent6 + "From file: " + InputName, 1);
        p.PrintLine(indent6 + std::to_string(LinesProcessed) + " Records processed  " + std::to_string(LinesImported) +
                        " Records imported   " + RejectSummary,
                    1);
        if (!StopNote.empty()) p.PrintLine(indent6 + StopNote, 1);
    };
    report.nextHeading = [&](TReportPrinter& p) { heading(p, 0); };
    // A copy is sorted, so ReportLines keeps the order of the file. As each entry starts with its
    // reason, imported lines and rejects can form separate groups.
    std::vector<std::string> lines = ReportLines;
    SortResultLines(lines);
    report.body = [&](TListBody& body) {
        bool rejectsBegun = false;
        for (const std::string& entry : lines) {
            const int reason = rtl::StrToIntDef(rtl::Trim(entry.substr(0, 4)), 0);
            const std::string line = entry.substr(5);
            if (reason == 0) {
                body.BodyLine(indent10 + line, 1);
                continue;
            }
            // One blank line, printed before the first reject only, parts the two groups.
            if (!rejectsBegun) body.BodyLine(indent10, 1);
            rejectsBegun = true;
            std::string texts;
            for (const std::string& t : ReasonTexts(reason)) texts += "  " + t;
            body.BodyLine(indent6 + "Conflict not imported: " + texts);
            body.BodyLine(std::string(20, ' ') + line, 1);
        }
    };
    return PrintListReport(printer, report);
}

// A stopped run is reported first, even if it also had rejects; then a run without errors; then
// one with rejects. In the last case an empty RejectName means that no reject file could be made.
std::string TConflictImport::SummaryMessage() const {
    const std::string counts = "\r\r" + std::to_string(LinesProcessed) + " records were read.  " +
                               std::to_string(LinesImported) + " records were imported.";
    if (!StopNote.empty())
        return "The import of Conflict records from file " + InputName +
               " to the Quorvant Conflict file did not finish. " + StopNote + counts +
               (RejectName.empty() ? std::string() : "\r\r Reject file is named " + RejectName);
    if (!ErrorsSeen)
        return "Conflict records from file " + InputName + " have been imported to the Quorvant Conflict file." +
               counts;
    const std::string head = "There were errors detected while trying to import Conflict records from file " +
                             InputName + " to the Quorvant Conflict file. " + counts;
    if (!RejectName.empty()) return head + "\r\r Reject file is named " + RejectName;
    return head + "\r\rUnable to create Reject file.";
}

bool TConflictImport::ConvertBBClick(const std::string& inputText, const std::string& format,
                                     const std::function<void(int mode, int rptNum)>& askPrintingChoices) {
    // Importing adds entries, so it takes the right to add them.
    if (RightRefused(FileRights, ImportRight)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return false;
    }
    const std::string input = rtl::Trim(inputText);
    if (input == NoInputFile || input.empty()) {
        ui::ShowMessage("Please select a tab-delimited file.");
        return false;
    }
    if (!fs::FileExists(input)) {
        ui::ShowMessage("The file " + input + " does not exist!");
        return false;
    }
    // Reset so that a choice left from earlier printing does not count. The destination is asked
    // for before the import: if it is still 0 afterwards, because the user chose none or no
    // callback was given, nothing is imported.
    PrintDest = 0;
    if (askPrintingChoices) askPrintingChoices(1, ImportReportNumber);
    if (PrintDest == 0) return false;
    const bool completed = ConvertFile(input, format);
    // A run that could not open its files has said so and has nothing to sum up; one that
    // stopped has said why, and its audit trail shows what it imported before.
    if (!Started) return false;
    // The result of printing is not used: the records are already in the file, so the summary is
    // shown and the import's own result returned either way.
    PrintReport(askPrintingChoices);
    ui::ShowMessage(SummaryMessage());
    return completed;
}

}  // namespace conflict
