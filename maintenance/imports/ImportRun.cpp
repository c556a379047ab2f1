/*
 * Drives an import from input file to audit trail, leaving the conversion and writing of a line to
 * the derived class through PrepForQv and WriteRecords. Start checks and opens everything, Step is
 * repeated until it returns false, and Finish closes the files and settles the reject text that
 * the report and summary show. Step writes a batch of lines in one transaction and falls back to
 * smaller pieces when one fails, so a bad line costs only itself. Each outcome goes into
 * processed_ and the counters, and refused lines are copied to a reject file made at the first
 * refusal. Helpers for saved field orders, field texts and table opening serve the derived imports
 * too.
 */
#include "maintenance/imports/ImportRun.h"

#include <algorithm>
#include <cstdio>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/RecordTransaction.h"
#include "core/ReportPrinter.h"
#include "maintenance/records/SideRecs.h"
#include "platform/fs/Files.h"
#include "platform/print/TextPrintFile.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/DbErrors.h"
#include "platform/titan/LockRetry.h"
#include "platform/titan/Table.h"
#include "platform/ui/Seam.h"

namespace imports {

namespace {

void ErrorBox(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

const std::string kCantRun = "\r\rThis program can't be run without this file.\r\r";

std::string FmtPath(const std::string& dataPath, const std::string& fileName) { return dataPath + "\\" + fileName; }

// Why the import refuses a file of that kind; empty for single-byte text.
std::string NotTextMessage(const std::string& inputName, fs::TTextKind kind) {
    // An empty result means the file may be imported; Start takes any other text as a refusal and
    // shows it.
    std::string what;
    switch (kind) {
    case fs::TTextKind::Utf8Bom: what = " begins with a byte-order mark: it is Unicode (UTF-8) text."; break;
    case fs::TTextKind::Utf16: what = " is Unicode (UTF-16) text."; break;
    case fs::TTextKind::NulBytes: what = " holds NUL bytes: it is Unicode (UTF-16) text or no text file at all."; break;
    case fs::TTextKind::Unreadable: what = " cannot be read."; break;
    default: return {};
    }
    return "The file " + inputName + what +
           "\r\rThe import reads text in the Windows character set (ANSI). Save the file as such a text file and "
           "import it again.\r\rNothing has been imported.";
}

}  // namespace

// ---- The saved field order ------------------------------------------------------------

std::vector<TFormatEntry> FormatEntries(std::string_view format, std::size_t maxEntries,
                                        const std::vector<int>& dateFields) {
    // Example with 30 as a date field: "%0%30 4%" gives field 0, then field 30 with layout 4,
    // while "30 9" falls back to layout 2. A layout digit after a field that is no date is
    // ignored.
    std::vector<TFormatEntry> entries;
    std::size_t start = !format.empty() && format.front() == '%' ? 1 : 0;
    while (start < format.size() && entries.size() < maxEntries) {
        std::size_t end = format.find('%', start);
        if (end == std::string_view::npos) end = format.size();
        const std::string_view token = format.substr(start, end - start);
        start = end + 1;
        const std::size_t blank = token.find(' ');
        TFormatEntry e;
        // Empty or unreadable tokens are skipped and don't count towards maxEntries, so "%%" adds
        // nothing. Skipping one moves the later entries a column to the left.
        if (!rtl::TryStrToInt(rtl::Trim(token.substr(0, blank)), e.field) || e.field < 0) continue;
        if (std::find(dateFields.begin(), dateFields.end(), e.field) != dateFields.end()) {
            // A date without its layout digit is read month first.
            e.layout = 2;
            int digit = 0;
            if (blank != std::string_view::npos && rtl::TryStrToInt(rtl::Trim(token.substr(blank + 1)), digit) &&
                digit >= 1 && digit <= 5)
                e.layout = digit;
        }
        entries.push_back(e);
    }
    return entries;
}

// Writes the form that FormatEntries reads: field 0 and field 30 with layout 4 become "%0%30 4%".
// An empty list gives an empty text, not a lone "%".
std::string FormatText(const std::vector<TFormatEntry>& entries) {
    if (entries.empty()) return {};
    std::string text = "%";
    for (const TFormatEntry& e : entries) {
        text += std::to_string(e.field);
        if (e.layout != 0) text += " " + std::to_string(e.layout);
        text += "%";
    }
    return text;
}

// "City  (30)" becomes "City"; a text without a parenthesis is kept whole, because find then
// returns npos.
std::string FieldShortName(std::string_view listText) { return rtl::Trim(listText.substr(0, listText.find('('))); }

bool ReadFmtFile(const std::string& dataPath, const std::string& fileName, std::string& format) {
    format.clear();
    const std::string path = FmtPath(dataPath, fileName);
    // A file that exists but can't be read is an error, while a missing one is created empty and
    // counts as success with an empty format. Only the first line is used.
    if (fs::FileExists(path)) {
        const std::optional<std::string> bytes = fs::ReadFileBytes(path);
        if (!bytes) {
            ErrorBox("Unable to open (reset) file " + path + "." + kCantRun + "The file cannot be read." + ContactSuffix);
            return false;
        }
        const std::vector<std::string> lines = fs::TextLines(*bytes);
        if (!lines.empty()) format = lines.front();
        return true;
    }
    if (!fs::WriteFileAtomic(path, "")) {
        ErrorBox("Unable to open file " + path + "." + kCantRun + "The file cannot be created." + ContactSuffix);
        return false;
    }
    return true;
}

bool SaveToFmtFile(const std::string& dataPath, const std::string& fileName, const std::string& format) {
    const std::string path = FmtPath(dataPath, fileName);
    // A blank format is saved as an empty file, which ReadFmtFile gives back as an empty format.
    if (!fs::WriteFileAtomic(path, rtl::Trim(format).empty() ? std::string() : format + "\r\n")) {
        ErrorBox("Unable to open file " + path + "." + kCantRun + "The file cannot be written." + ContactSuffix);
        return false;
    }
    return true;
}

// ---- Lines ----------------------------------------------------------------------------------

std::optional<std::vector<std::string>> SplitTabLine(std::string_view line) {
    // A line without a tab is refused even if the format has a single field, so callers report it
    // as a format error.
    if (line.find('\t') == std::string_view::npos) return std::nullopt;
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // Empty columns are kept so that positions stay aligned with the format: A, tab, tab, B
        // gives three fields, and a trailing tab gives an empty last one.
        fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

std::string UpperField(std::string_view text, std::size_t width) { return PaddedField(rtl::AnsiUpperCase(text), width); }

// Returns the amount as a whole number in units of its last decimal place. With 2 decimals, "12.5"
// becomes 1250; blank text is 0, and nothing is returned for text that is no number or is too
// large.
std::optional<std::int64_t> DecimalField(std::string_view text, int decimals, int maxDigits) {
    const std::string trimmed = rtl::Trim(text);
    if (trimmed.empty()) return 0;
    // The separators are set here so that the reading doesn't follow the workstation's regional
    // settings.
    rtl::TFormatSettings dot;
    dot.DecimalSeparator = '.';
    dot.ThousandSeparator = ',';
    double value = 0;
    if (!rtl::TryStrToFloat(trimmed, value, dot)) return std::nullopt;
    const std::optional<std::int64_t> scaled = rtl::RoundToScaled(value, decimals);
    if (!scaled) return std::nullopt;
    // maxDigits counts the decimals too: 2 decimals and 11 digits allow up to 999999999.99 in
    // either direction, and 10 to the 11th is the first scaled value refused.
    std::int64_t limit = 1;
    for (int i = 0; i < maxDigits; ++i) limit *= 10;
    if (*scaled >= limit || *scaled <= -limit) return std::nullopt;
    return scaled;
}

// ---- Reject files ---------------------------------------------------------------------------

std::string RejectBase(const std::string& inputName) {
    const std::size_t folder = inputName.find_last_of("\\/");
    const std::size_t nameStart = folder == std::string::npos ? 0 : folder + 1;
    const std::size_t dot = inputName.rfind('.');
    // A dot in a folder name is not an extension: "in.dir\cases" stays whole, while
    // "in.dir\cases.txt" loses ".txt".
    if (dot == std::string::npos || dot < nameStart) return inputName;
    return inputName.substr(0, dot);
}

std::optional<std::string> NextRejectName(const std::string& inputName) {
    const std::string base = RejectBase(inputName);
    // Takes the first free number, so cases.txt gives cases.R01, then cases.R02, and a gap left by
    // a deleted file is filled again. Nothing is returned once 99 are taken.
    for (int n = 1; n <= 99; ++n) {
        const std::string name = base + (n < 10 ? ".R0" : ".R") + std::to_string(n);
        if (!fs::FileExists(name)) return name;
    }
    return std::nullopt;
}

// ---- A run ----------------------------------------------------------------------------------

std::string NotWrittenText(const std::exception& error) {
    // An EAbort is reported like a lock, so the operator reads the same reason whether the write
    // was given up or the lock error itself came through.
    if (dynamic_cast<const titan::EAbort*>(&error))
        return "Not written: the record was in use at another workstation.";
    if (const auto* db = dynamic_cast<const titan::EDatabaseError*>(&error)) {
        if (db->IsLock()) return "Not written: the record was in use at another workstation.";
        if (db->Status() == 5) return "Not written: another workstation added the same record meanwhile.";
    }
    return "Not written: the data file refused the record.";
}

// Every failure shows its own message, so callers just return false. If only the index can't be
// set, the table stays open and the caller's CloseFiles has to close it.
bool OpenImportTable(titan::TTable& table, const std::string& dataPath, const std::string& fileName,
                     const std::string& resource, const std::string& missingText, const std::string& nameText,
                     const std::string& indexName) {
    if (!fs::FileExists(dataPath + "\\" + fileName)) {
        ErrorBox("File " + dataPath + missingText + "\r\r" + ContactSuffix);
        return false;
    }
    // A table left open is closed first, since its database and table names are about to change.
    if (table.Active()) table.Close();
    table.SetDatabaseName("QVWIN");
    table.SetTableName(dataPath + "\\" + fileName + ";RES:" + resource);
    try {
        table.Open();
    } catch (const std::exception& e) {
        // The exception's own text comes first in the box, because it tells why the open failed.
        ErrorBox(std::string(e.what()) + "\r\rUnable to open the " + dataPath + nameText + ContactSuffix);
        return false;
    }
    try {
        table.SetIndexName(indexName);
    } catch (const std::exception& e) {
        ErrorBox(std::string(e.what()) + "\r\rUnable to set index to 1 in file " + dataPath + nameText + ContactSuffix);
        return false;
    }
    return true;
}

TImportRun::TImportRun(std::string dataPath, TImportTexts texts)
    : dataPath_(std::move(dataPath)), texts_(std::move(texts)) {}

TImportRun::~TImportRun() = default;

// Resets all state of an earlier run, so one object can import several files in turn. started_ is
// set last: after a failed start Step returns false and Finish does nothing.
bool TImportRun::Start(const std::string& inputName) {
    inputName_ = inputName;
    linesRead_ = recordsImported_ = 0;
    errorsSeen_ = rejectFailed_ = cancelled_ = false;
    started_ = ended_ = false;
    rejectName_.clear();
    rejectLine_.clear();
    stopNote_.clear();
    processed_.clear();
    reject_.reset();
    // A file the import would read wrongly is refused before anything is written.
    if (const std::string refusal = NotTextMessage(inputName, fs::CheckSingleByteText(inputName)); !refusal.empty()) {
        ErrorBox(refusal);
        return false;
    }
    // The name is remembered once the text check has passed, even if opening the file or the
    // tables fails afterwards.
    WriteHostValue(texts_.registryValue, inputName);
    input_ = std::make_unique<fs::TTextLineReader>();
    if (!input_->Open(inputName)) {
        ErrorBox("Unable to open file " + inputName + "." + kCantRun + "The file cannot be read." + ContactSuffix);
        return false;
    }
    inputSize_ = 0;
    for (const fs::FoundFile& f : fs::FindFiles(inputName)) inputSize_ = f.size;
    bytesRead_ = 0;
    // OpenFiles may have opened some tables before it failed, so CloseFiles is called here; Finish
    // would skip it because started_ is still false.
    if (!OpenFiles()) {
        input_.reset();
        CloseFiles();
        return false;
    }
    started_ = true;
    return true;
}

// Capped because Step adds one byte per line for its line end: a file of 3 bytes without a final
// line end would otherwise count as 4.
std::uint64_t TImportRun::BytesRead() const { return std::min(bytesRead_, inputSize_); }

void TImportRun::AttachLockRetry(titan::TTable& table) {
    if (!retry_) retry_ = std::make_unique<titan::TLockRetry>();
    // The handler reads batching_ when the error occurs, not when it is attached. In a batch a
    // lock fails at once, so the transaction doesn't wait with many records held; the line is
    // tried again alone, where retry_ decides.
    const auto handler = [this](titan::TTable& t, const titan::EDatabaseError& e, titan::TDataAction& action) {
        if (batching_) action = titan::daFail;
        else retry_->EditError(t, e, action);
    };
    table.OnEditError = handler;
    table.OnPostError = handler;
    table.OnDeleteError = handler;
}

// Writes the lines from "from" up to but not including "to" in one transaction. On failure the
// entries are emptied and nothing is counted, so the caller can send the same lines again;
// counting waits for RecordWritten after a commit.
bool TImportRun::WriteWhole(const std::vector<std::string>& lines, std::size_t from, std::size_t to,
                            std::vector<TProcessedLine>& entries, std::size_t& failed) {
    // The destructor clears batching_ on every way out, including an exception; otherwise later
    // single lines would lose their lock retries.
    struct Batching {
        bool& on;
        ~Batching() { on = false; }
    } batching{batching_ = true};
    failed = to;
    try {
        TRecordTransaction transaction;
        for (std::size_t i = from; i < to; ++i) {
            TProcessedLine entry;
            entry.line = lines[i];
            entry.reason = PrepForQv(entry.line);
            // Set before the reject test and the write, so a throw from either leaves failed at
            // this line.
            failed = i;
            // The first refused line of a run makes the reject file: that line goes alone.
            if (entry.reason != 0 && !reject_) throw std::runtime_error("first reject");
            // Lines refused after the reject file exists stay in the batch: they write nothing but
            // keep their place among the entries.
            if (entry.reason == 0) WriteRecords();
            entries.push_back(std::move(entry));
        }
        // A commit that fails belongs to no single line, so failed goes back to "to", which tells
        // Step that it has no culprit to set apart.
        failed = to;
        transaction.Commit();
        return true;
    } catch (const std::exception&) {
        // Edits still pending in the tables are dropped, so the next attempt doesn't start on a
        // half-filled record.
        CancelEdits();
        entries.clear();
        return false;
    }
}

TProcessedLine TImportRun::WriteAlone(const std::string& line) {
    TProcessedLine entry;
    entry.line = line;
    // The line is converted again even after a failed batch, because WriteRecords writes what the
    // latest PrepForQv left behind and that may belong to another line.
    entry.reason = PrepForQv(line);
    if (entry.reason != 0) return entry;
    try {
        TRecordTransaction transaction;
        WriteRecords();
        transaction.Commit();
    } catch (const std::exception& e) {
        CancelEdits();
        // Checks passed but the write failed: the line becomes a reject with the cause in words,
        // and the run goes on.
        entry.reason = RejectNotWritten;
        entry.notWritten = NotWrittenText(e);
    }
    return entry;
}

// False means that the reject file could not take the line; the entry then stays out of processed_
// and Step ends the run.
bool TImportRun::Record(TProcessedLine entry) {
    if (entry.reason == 0) {
        ++recordsImported_;
    } else {
        errorsSeen_ = true;
        if (!WriteToRejectFile(entry.line)) return false;
    }
    processed_.push_back(std::move(entry));
    return true;
}

void TImportRun::RecordWritten(std::vector<TProcessedLine>& entries) {
    bool rejectsWritten = true;
    for (TProcessedLine& entry : entries) {
        ++linesRead_;
        // The lines are written: a reject file that fails now still lists them all.
        if (entry.reason == 0) {
            ++recordsImported_;
        } else {
            errorsSeen_ = true;
            // After one failed write no further one is tried, so the operator sees one error box
            // and not one for each refused line.
            if (rejectsWritten) rejectsWritten = WriteToRejectFile(entry.line);
        }
        processed_.push_back(std::move(entry));
    }
    // The run ends only after the whole batch is counted, since its records are already committed.
    if (!rejectsWritten) ended_ = true;
}

// Handles up to the given number of lines and returns true while more may follow. The caller can
// cancel or show progress between two calls.
bool TImportRun::Step(int lines) {
    if (!started_ || ended_) return false;
    std::vector<std::string> batch;
    for (std::string line; static_cast<int>(batch.size()) < lines;) {
        // Cancelling stops the reading only: lines already in the batch are still written and
        // counted.
        if (cancelled_ || !input_->ReadLine(line)) {
            ended_ = true;
            break;
        }
        bytesRead_ += line.size() + 1;
        batch.push_back(std::move(line));
    }
    // Counts the line before recording it, so a line whose reject can't be written still shows in
    // the number of records processed.
    const auto alone = [this](const std::string& line) {
        ++linesRead_;
        if (!Record(WriteAlone(line))) ended_ = true;
    };
    // The lines go whole; after a failure, those before the failing line go whole again,
    // the failing one alone, and the rest whole as before.
    for (std::size_t at = 0; at < batch.size() && !rejectFailed_;) {
        std::vector<TProcessedLine> entries;
        std::size_t failed = batch.size();
        if (WriteWhole(batch, at, batch.size(), entries, failed)) {
            RecordWritten(entries);
            break;
        }
        if (failed > at) {
            std::size_t again = failed;
            if (WriteWhole(batch, at, failed, entries, again)) {
                RecordWritten(entries);
            } else {
                // Reached when even the shorter range fails, or when the commit failed and the
                // same range was sent twice. Each line then gets its own transaction and its own
                // reason.
                for (std::size_t i = at; i < failed && !rejectFailed_; ++i) alone(batch[i]);
            }
        }
        if (failed < batch.size() && !rejectFailed_) alone(batch[failed]);
        // When failed is the batch size this passes the end and the loop stops, the lines having
        // gone above.
        at = failed + 1;
    }
    // Asked after the batch is handled, so that linesRead_ in the note includes its lines. Failed
    // separates a read error from the normal end of the file.
    if (ended_ && input_->Failed()) {
        ErrorBox("Unable to read the file " + inputName_ + ".\r\rThe file could not be read to its end." + ContactSuffix);
        stopNote_ = "The file could not be read after record " + std::to_string(linesRead_) + "; the import stopped there.";
    } else if (ended_ && cancelled_) {
        stopNote_ = "The import was cancelled after record " + std::to_string(linesRead_) + ".";
    }
    return !ended_;
}

void TImportRun::Finish() {
    // A second call does nothing, so rejectLine_ and the closing happen once for each run.
    if (!started_) return;
    started_ = false;
    // rejectLine_ stays empty for a run without refusals, and CounterText then leaves it out.
    if (errorsSeen_ && rejectFailed_) rejectLine_ = "Reject File not created.";
    else if (errorsSeen_) rejectLine_ = "Reject File is " + rejectName_;
    if (reject_) {
        reject_->Close();
        reject_.reset();
    }
    input_.reset();
    CloseFiles();
}

bool TImportRun::RunAll(const std::string& inputName, const TDriver& driver) {
    if (!Start(inputName)) return false;
    // The driver gets the run after a successful start and before the first step here; whatever it
    // leaves unread is finished by the loop.
    if (driver) driver(*this);
    while (Step(LinesPerStep)) {
    }
    Finish();
    return true;
}

bool TImportRun::ConvertBBClick(const std::string& inputText,
                                const std::function<void(int mode, int rptNum)>& askPrintingChoices,
                                const TDriver& driver) {
    const std::string input = rtl::Trim(inputText);
    if (input.empty() || input == NoInputFile) {
        ui::ShowMessage("Please select a tab-delimited file.");
        return false;
    }
    if (!fs::FileExists(input)) {
        ui::ShowMessage("The file " + input + " does not exist!");
        return false;
    }
    // Zero stands for no choice made: if the dialog leaves it so, or there is no dialog, nothing
    // is imported.
    PrintDest = 0;
    if (askPrintingChoices) askPrintingChoices(1, ImportReportNumber);
    if (PrintDest == 0) return false;
    if (!RunAll(input, driver)) return false;
    // Printing follows RunAll because Finish sets the reject line that the heading shows. The
    // summary appears even if the report isn't printed.
    PrintReport(askPrintingChoices);
    ui::ShowMessage(SummaryMessage());
    return true;
}

std::unique_ptr<print::TextPrintFile> CreateRejectFile(const std::string& inputName, std::string& name,
                                                       const std::function<void(const std::string&)>& namesTaken) {
    const std::optional<std::string> next = NextRejectName(inputName);
    // Having no free number is told through namesTaken, while a file that can't be created gets an
    // error box; both return null.
    if (!next) {
        namesTaken("Unable to create a Reject file because you already have 99 reject files with the name " +
                   RejectBase(inputName) + ".r" +
                   "\r\rPlease delete or rename some of these files, then run this program again.");
        return nullptr;
    }
    auto file = std::make_unique<print::TextPrintFile>();
    // A name that exists by now belongs to someone else: it is never written over.
    if (fs::FileExists(*next) || !file->Open(*next, print::TextPrintFile::Mode::Create)) {
        ErrorBox("Unable to open file " + *next + "." + kCantRun + "The file cannot be created." + ContactSuffix);
        return nullptr;
    }
    // The caller's name is set only after the file is open, so after a failure it keeps its old
    // value.
    name = *next;
    return file;
}

bool TImportRun::CreateRejectFile() {
    reject_ = imports::CreateRejectFile(inputName_, rejectName_, [](const std::string& text) { ui::ShowMessage(text); });
    return reject_ != nullptr;
}

bool TImportRun::WriteToRejectFile(const std::string& line) {
    // The file is made on first need, so a run without refusals leaves none behind. After a
    // failure rejectFailed_ stops Step from going further.
    if (!reject_ && !CreateRejectFile()) {
        rejectFailed_ = true;
        return false;
    }
    if (reject_->WriteLine(line)) return true;
    ErrorBox("Unable to write to file " + rejectName_ + "." + kCantRun + "The file cannot be written." + ContactSuffix);
    rejectFailed_ = true;
    return false;
}

std::vector<std::string> TImportRun::ReasonTexts(const TProcessedLine& entry) const {
    std::vector<std::string> texts;
    // Walks the bits from the highest down, giving one text for each that is set: reason 5 gives
    // the text for 4, then the one for 1. Bits without a text are passed over.
    for (int bit = RejectNotWritten; bit >= 1; bit /= 2) {
        if ((entry.reason & bit) == 0) continue;
        const std::string text = bit == RejectNotWritten ? entry.notWritten : ReasonText(bit);
        if (!text.empty()) texts.push_back(text);
    }
    return texts;
}

std::string TImportRun::CounterText() const {
    std::string text =
        std::to_string(linesRead_) + " Records processed  " + std::to_string(recordsImported_) + " Records imported";
    if (!rejectLine_.empty()) text += "\r\r" + rejectLine_;
    if (!stopNote_.empty()) text += "\r\r" + stopNote_;
    return text;
}

bool TImportRun::PrintReport(const std::function<void(int mode, int rptNum)>& askPrintingChoices) {
    TReportPrinter printer({"You will not be able to print the " + texts_.reportWords + " audit trail to file",
                            ImportReportNumber, askPrintingChoices});
    if (!printer.BeginPrintReport()) return false;
    const std::string title = TReportPrinter::DatedTitle(texts_.title, true);
    const std::string indent6(6, ' '), indent10(10, ' '), indent20(20, ' ');
    TListReport report;
    report.subject = texts_.reportWords + " audit trail";
    report.firstHeading = [&](TReportPrinter& p) {
        p.PrintLine(indent6, 1);
        p.PrintLine(p.Header(title) + "   Page " + std::to_string(p.PageNum()), 1);
        p.PrintLine(indent6 + "From file: " + inputName_, 1);
        p.PrintLine(indent6 + std::to_string(linesRead_) + " Records processed  " + std::to_string(recordsImported_) +
                        " Records imported   " + rejectLine_,
                    1);
        if (!stopNote_.empty()) p.PrintLine(indent6 + stopNote_, 1);
    };
    report.nextHeading = [&](TReportPrinter& p) {
        p.PrintLine(p.Header(title) + "   Page " + std::to_string(p.PageNum()));
    };
    // Sorted as the list's entries read: the reason left-aligned in 4, "%", the line, so
    // that the imported lines (0) come first.
    std::vector<const TProcessedLine*> sorted;
    // The list holds pointers into processed_, so processed_ must not change until the report is
    // printed.
    for (const TProcessedLine& e : processed_) sorted.push_back(&e);
    const auto key = [](const TProcessedLine& e) {
        char reason[16];
        // The order is that of text, not of numbers: 16 becomes "16  " and comes before 2 as "2
        // ". Equal keys keep the order of the file.
        std::snprintf(reason, sizeof reason, "%-4d", e.reason);
        return rtl::AnsiUpperCase(std::string(reason) + "%" + e.line);
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const TProcessedLine* a, const TProcessedLine* b) { return key(*a) < key(*b); });
    report.body = [&](TListBody& body) {
        bool rejectsBegun = false;
        for (const TProcessedLine* e : sorted) {
            if (e->reason == 0) {
                body.BodyLine(indent10 + e->line, 1);
                continue;
            }
            // One blank line parts the imported lines from the refused ones; the sorting makes a
            // single flag enough.
            if (!rejectsBegun) body.BodyLine(indent10, 1);
            rejectsBegun = true;
            std::string texts;
            for (const std::string& t : ReasonTexts(*e)) texts += "  " + t;
            // The page's end is looked for after an entry, never between its two lines.
            printer.PrintLine(indent6 + texts_.refusedLine + texts);
            body.BodyLine(indent20 + e->line, 1);
        }
    };
    return PrintListReport(printer, report);
}

std::string TImportRun::SummaryMessage() const {
    const std::string counts = "\r\r" + std::to_string(linesRead_) + " records were read.  " +
                               std::to_string(recordsImported_) + " records were imported.";
    const std::string stop = stopNote_.empty() ? std::string() : "\r\r" + stopNote_;
    // The choice rests on whether any line was refused, not on the counts: a file that was
    // cancelled early without a refusal still gets the success text, followed by the stop note.
    if (!errorsSeen_)
        return texts_.successOpening + inputName_ + texts_.successMiddle + counts + stop;
    const std::string head = texts_.errorOpening + inputName_ + texts_.errorMiddle + counts;
    if (rejectFailed_) return head + "\r\rUnable to create Reject file." + stop;
    return head + "\r\r Reject file is named " + rejectName_ + stop;
}

}  // namespace imports
