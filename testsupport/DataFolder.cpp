/*
 * Builds data folders from template files and reads or writes their records through the record
 * manager's BTRV call. A Handle opens one file for the length of one operation, learns its record
 * length and closes it on the way out. Rows become record bytes through the layout of a named
 * resource, and FieldText goes the other way, from raw bytes to text. Record manager failures are
 * thrown as std::runtime_error with the status described, except that TryInsert returns the status
 * of the insert itself.
 */
#include "testsupport/DataFolder.h"

#include <cstring>
#include <stdexcept>

#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "resources/keys/RecordImage.h"

#ifndef QV_PROGRAM_DIR
#error "QV_PROGRAM_DIR names the program folder of the build"
#endif

namespace testsupport {

namespace {

using namespace btrieve;

std::string Describe(int status) { return std::to_string(status) + " (" + std::string(StatusText(status)) + ")"; }

// One open file of the record manager, closed when it goes.
class Handle {
public:
    explicit Handle(const std::string& path) : path_(path) {
        // The path goes in through the key buffer with a closing zero. The buffer is at least as
        // long as the longest key, even for a short path.
        std::vector<char> key(std::max<size_t>(path.size() + 1, MaxKeyLength + 1), '\0');
        std::memcpy(key.data(), path.data(), path.size());
        int len = 0;
        if (const int status = BTRV(OpOpen, pb_, nullptr, &len, key.data(), OpenNormal); status != StatusOk)
            throw std::runtime_error("DataFolder: cannot open " + path + ": status " + Describe(status));
        FileStat stat;
        std::string block(16 * 130, '\0');
        len = static_cast<int>(block.size());
        char keyOut[MaxKeyLength + 1] = {};
        int status = BTRV(OpStat, pb_, block.data(), &len, keyOut, 0);
        if (status == StatusOk) {
            // The call sets len to the bytes it filled in; the parser must not see the unused tail
            // of the block.
            block.resize(static_cast<size_t>(len));
            status = ParseStatBlock(block, stat);
        }
        if (status != StatusOk) {
            // A destructor does not run for an object whose constructor throws, so the file has to
            // be closed by hand here.
            Close();
            throw std::runtime_error("DataFolder: cannot read the keys of " + path + ": status " + Describe(status));
        }
        recordLength_ = stat.spec.recordLength;
    }
    ~Handle() { Close(); }
    // A copy would share the open position in pb_ and close the same file a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    size_t RecordLength() const { return recordLength_; }

    // The size of data on entry is the room offered to the call; on success data is cut to the
    // length returned. The key starts zeroed each time, so between OpGetFirst and OpGetNext the
    // place in the file is carried by pb_ alone.
    int Call(int op, std::string& data, int keyNumber, std::string* keyText = nullptr) {
        char key[MaxKeyLength + 1] = {};
        if (keyText) std::memcpy(key, keyText->data(), std::min<size_t>(keyText->size(), MaxKeyLength));
        int len = static_cast<int>(data.size());
        const int status = BTRV(op, pb_, data.data(), &len, key, keyNumber);
        if (status == StatusOk && len >= 0 && static_cast<size_t>(len) <= data.size()) data.resize(static_cast<size_t>(len));
        return status;
    }

private:
    void Close() {
        if (!open_) return;
        int len = 0;
        BTRV(OpClose, pb_, nullptr, &len, nullptr, 0);
        open_ = false;
    }

    std::string path_;
    unsigned char pb_[PositionBlockSize] = {};
    // Can start as true because a failed open throws from the constructor, and then no destructor
    // calls Close.
    bool open_ = true;
    size_t recordLength_ = 0;
};

// Row is a sorted map, so the fields appear in name order, not in the order the test wrote them.
std::string RowText(const Row& row) {
    std::string out;
    for (const auto& [name, value] : row) out += (out.empty() ? "" : ", ") + name + "=\"" + value + "\"";
    return "{" + out + "}";
}

resources::FieldValues Values(const Row& row) { return {row.begin(), row.end()}; }

titan::TableDef Layout(std::string_view resource) {
    try {
        return resources::RecordLayout(resource);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("DataFolder: ") + e.what());
    }
}

}  // namespace

// The subtraction is reached only for shorter text, since an unsigned difference would wrap.
// Rj("1", 7) gives six blanks and "1".
std::string Rj(std::string_view text, size_t width) {
    return text.size() >= width ? std::string(text) : std::string(width - text.size(), ' ') + std::string(text);
}

std::string DataFolder::BuiltProgramFolder() { return QV_PROGRAM_DIR; }

// One template may serve several files, as Bill.clo does for Bill.lf and Hbill.lf, and the names
// need not match: Sec.lc comes from Ces.clo.
const std::vector<std::pair<std::string, std::string>>& DataFolder::Files() {
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"Yclient.lf", "Yclient.clo"},   {"Ycase.lf", "Ycase.clo"},       {"Cdesc.lf", "Cdesc.clo"},
        {"Caseaddr.lf", "Caseaddr.clo"}, {"Fsplit.lf", "Fsplit.clo"},     {"Clntsave.lf", "Yclient.clo"},
        {"Casesave.lf", "Ycase.clo"},    {"Addrsave.lf", "Caseaddr.clo"}, {"Cdescsav.lf", "Cdesc.clo"},
        {"Note.lf", "Note.clo"},         {"Yempl.lf", "Yempl.clo"},       {"Yemrt.lf", "Yemrt.clo"},
        {"Ygrate.lf", "Ygrate.clo"},     {"Ytable.lf", "Ytable.clo"},     {"Genimp.lc", "Genimp.clo"},
        {"Fee.lf", "Fee.clo"},           {"Hfee.lf", "Hfee.clo"},         {"Bill.lf", "Bill.clo"},
        {"Hbill.lf", "Bill.clo"},        {"Trdesc.lf", "Trdesc.clo"},     {"Conflict.lc", "Conflict.clo"},
        {"Relat.lc", "Relat.clo"},       {"Gl.lc", "Gl.clo"},             {"Cal.lf", "Cal.clo"},
        {"Tsc.lc", "Tsc.clo"},           {"Sysop.lc", "Sysop.clo"},       {"Sec.lc", "Ces.clo"},
    };
    return files;
}

// Shared by the public constructor and Attach. Trailing separators go, so "C:\DATA\" becomes
// "C:\DATA", but three characters are kept so that "C:\" stays a root.
DataFolder::DataFolder(std::string folder, std::string templateFolder, AsItIs)
    : folder_(std::move(folder)), templates_(std::move(templateFolder)) {
    while (folder_.size() > 3 && (folder_.back() == '\\' || folder_.back() == '/')) folder_.pop_back();
}

DataFolder::DataFolder(std::string folder, std::string templateFolder)
    : DataFolder(std::move(folder), std::move(templateFolder), AsItIs{}) {
    if (!fs::DirectoryExists(folder_) && !fs::ForceDirectories(folder_))
        throw std::runtime_error("DataFolder: cannot make " + folder_);
    // Data already in the folder is replaced, so a folder whose contents matter must be opened
    // with Attach.
    for (const auto& [file, clo] : Files()) CopyTemplate(clo, file);
}

DataFolder DataFolder::Attach(std::string folder, std::string templateFolder) {
    return DataFolder(std::move(folder), std::move(templateFolder), AsItIs{});
}

std::string DataFolder::PathOf(std::string_view fileName) const { return folder_ + "\\" + std::string(fileName); }

void DataFolder::CopyTemplate(std::string_view templateName, std::string_view fileName) const {
    const std::string from = templates_ + "\\" + std::string(templateName);
    if (const int status = ReplaceFile(from, PathOf(fileName)); status != StatusOk)
        throw std::runtime_error("DataFolder: cannot copy " + from + " to " + PathOf(fileName) + ": status " +
                                 Describe(status));
}

// Only a refused insert comes back as a status. A file that cannot be opened or a row that does
// not fit its layout throws, and number is left untouched when the insert is refused.
int DataFolder::TryInsert(std::string_view fileName, std::string_view resource, const Row& row, std::uint32_t* number) const {
    Handle file(PathOf(fileName));
    std::string record;
    try {
        record = resources::BuildRecord(Layout(resource), file.RecordLength(), Values(row));
    } catch (const std::exception& e) {
        throw std::runtime_error("DataFolder: " + std::string(fileName) + " row " + RowText(row) + ": " + e.what());
    }
    const int status = file.Call(OpInsert, record, 0);
    if (status == StatusOk && number) {
        // Read after the insert, from the buffer the call was given: the record number is in the
        // first four bytes, low byte first, so 2C 01 00 00 is 300.
        const auto* b = reinterpret_cast<const unsigned char*>(record.data());
        *number = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                  (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    return status;
}

// Rows go in one at a time with no transaction, so those before a refused row stay in the file.
std::vector<std::uint32_t> DataFolder::Insert(std::string_view fileName, std::string_view resource, const Rows& rows) const {
    std::vector<std::uint32_t> numbers;
    for (const Row& row : rows) {
        std::uint32_t n = 0;
        if (const int status = TryInsert(fileName, resource, row, &n); status != StatusOk)
            throw std::runtime_error("DataFolder: " + std::string(fileName) + " refused row " + RowText(row) + ": status " +
                                     Describe(status));
        numbers.push_back(n);
    }
    return numbers;
}

void DataFolder::UpdateFirst(std::string_view fileName, std::string_view resource, const Row& fields) const {
    const titan::TableDef layout = Layout(resource);
    Handle file(PathOf(fileName));
    std::string record(file.RecordLength(), '\0');
    // This read also sets the current record, which OpUpdate below replaces; both must go through
    // the same Handle.
    if (const int status = file.Call(OpGetFirst, record, 0); status != StatusOk)
        throw std::runtime_error("DataFolder: " + std::string(fileName) + " has no first record: status " + Describe(status));
    // All fields are changed in memory first, so an unknown name or a bad value throws before the
    // file is touched.
    for (const auto& [name, value] : fields) {
        const titan::FieldDef* f = layout.FieldByName(name);
        if (f == nullptr) throw std::runtime_error("DataFolder: " + layout.name + " has no field \"" + name + "\"");
        try {
            resources::SetFieldValue(record, *f, value);
        } catch (const std::exception& e) {
            throw std::runtime_error("DataFolder: " + std::string(fileName) + ": " + e.what());
        }
    }
    if (const int status = file.Call(OpUpdate, record, 0); status != StatusOk)
        throw std::runtime_error("DataFolder: " + std::string(fileName) + " refused the update: status " + Describe(status));
}

void DataFolder::LastInvoiceUsed(std::string_view number) const {
    // The number 1234 is stored as four blanks and "1234".
    UpdateFirst("Fee.lf", "FEEREC1", {{"LastInvoiceUsed", Rj(number, 8)}});
}

std::vector<std::string> DataFolder::Records(std::string_view fileName, int keyNumber) const {
    Handle file(PathOf(fileName));
    std::vector<std::string> out;
    for (int op = OpGetFirst;; op = OpGetNext) {
        // A new full-length buffer for each read, because Call may shorten it and push_back moves
        // it away.
        std::string record(file.RecordLength(), '\0');
        const int status = file.Call(op, record, keyNumber);
        // An empty file ends here on the first read and gives an empty list.
        if (status == StatusEndOfFile) break;
        if (status != StatusOk)
            throw std::runtime_error("DataFolder: cannot read " + std::string(fileName) + ": status " + Describe(status));
        out.push_back(std::move(record));
    }
    return out;
}

std::string FieldText(std::string_view resource, const std::string& record, std::string_view field) {
    const titan::TableDef layout = Layout(resource);
    const titan::FieldDef* f = layout.FieldByName(field);
    if (f == nullptr) throw std::runtime_error("FieldText: " + layout.name + " has no field \"" + std::string(field) + "\"");
    // Without this check substr would quietly return fewer bytes, and the number cases below would
    // read past them.
    if (static_cast<size_t>(f->offset) + f->length > record.size())
        throw std::runtime_error("FieldText: the record is too short for \"" + f->name + "\"");
    const std::string bytes = record.substr(f->offset, f->length);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    switch (f->kind) {
        case titan::FieldKind::String:
            return bytes;
        case titan::FieldKind::Packed:
            return resources::DecodePacked(bytes, f->decimals);
        case titan::FieldKind::Int16:
            // The cast brings back the sign: FF FF is 65535 before it and -1 after.
            return std::to_string(static_cast<std::int16_t>(b[0] | (b[1] << 8)));
        default: {
            std::uint32_t v = 0;
            // Goes from the last byte down because the low byte is stored first: 01 02 gives 2 *
            // 256 + 1 = 513. The result is unsigned.
            for (size_t i = bytes.size(); i-- > 0;) v = (v << 8) | b[i];
            return std::to_string(v);
        }
    }
}

}  // namespace testsupport
