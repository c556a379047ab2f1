// Creates the .clo templates from the key tables (resources/keys/*.key):
//
//   mkclo --out FOLDER TABLE.key...
//
// Each template is made with the record manager's full create operation, which
// replaces whatever file was there, so a template never keeps records of an older
// build. The records a table carries are then inserted, and the file's statistics are
// read back and compared with the table: a template that does not report exactly its
// table's keys fails the build.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/btrieve/Btrieve.h"
#include "resources/keys/KeyTable.h"
#include "resources/keys/RecordImage.h"

namespace {

using namespace btrieve;

// The path as the record manager takes it: zero-terminated in the key buffer.
std::vector<char> PathBuffer(const std::string& path) {
    // The buffer is never shorter than a full key buffer, even for a short path. A path longer
    // than MaxKeyLength gets its own length plus one, so at least one zero always follows the
    // text.
    std::vector<char> buf(std::max<size_t>(path.size() + 1, MaxKeyLength + 1), '\0');
    std::memcpy(buf.data(), path.data(), path.size());
    return buf;
}

std::string Describe(int status) { return std::to_string(status) + " (" + std::string(StatusText(status)) + ")"; }

// Holds one open file through its position block, which every call after Open has to pass again.
// The destructor closes a file that is still open, so MakeTemplate can return early from any step
// without leaving it open.
class File {
public:
    ~File() {
        if (open_) {
            int len = 0;
            BTRV(OpClose, pb_, nullptr, &len, nullptr, 0);
        }
    }
    int Open(const std::string& path) {
        std::vector<char> key = PathBuffer(path);
        int len = 0;
        const int status = BTRV(OpOpen, pb_, nullptr, &len, key.data(), OpenExclusive);
        // Set only on success, so the destructor does not issue a close for a file that was never
        // opened.
        open_ = status == StatusOk;
        return status;
    }
    // The record is taken by value because BTRV gets a writable pointer to its bytes; the caller's
    // image stays as it was.
    int Insert(std::string record) {
        int len = static_cast<int>(record.size());
        char key[MaxKeyLength + 1] = {};
        return BTRV(OpInsert, pb_, record.data(), &len, key, 0);
    }
    // Returns either the status of the stat call or that of ParseStatBlock, so the caller has one
    // value to test for both steps.
    int Stat(FileStat& out) {
        // Room for 2080 bytes. The length goes in as this capacity and comes back as the size of
        // the reply, to which the block is cut before parsing.
        std::string block(16 * 130, '\0');
        int len = static_cast<int>(block.size());
        char key[MaxKeyLength + 1] = {};
        const int status = BTRV(OpStat, pb_, block.data(), &len, key, 0);
        if (status != StatusOk) return status;
        block.resize(static_cast<size_t>(len));
        return ParseStatBlock(block, out);
    }
    int Close() {
        int len = 0;
        const int status = BTRV(OpClose, pb_, nullptr, &len, nullptr, 0);
        // Cleared whatever the status, so the destructor does not try a second close after a
        // failed one.
        open_ = false;
        return status;
    }

private:
    unsigned char pb_[PositionBlockSize] = {};
    bool open_ = false;
};

// Makes one template; returns an empty text or what went wrong.
std::string MakeTemplate(const resources::KeyTable& table, const std::string& name, const std::filesystem::path& folder) {
    const std::string path = (folder / name).string();
    std::string block = BuildCreateBlock(table.spec);
    int len = static_cast<int>(block.size());
    std::vector<char> key = PathBuffer(path);
    // Used for the create call alone; the File below has its own position block and opens the new
    // file separately.
    unsigned char pb[PositionBlockSize] = {};
    if (const int status = BTRV(OpCreate, pb, block.data(), &len, key.data(), 0); status != StatusOk)
        return "create failed with status " + Describe(status);

    File file;
    if (const int status = file.Open(path); status != StatusOk) return "open failed with status " + Describe(status);
    const std::vector<resources::TemplateRecord> records = table.RecordsFor(name);
    for (const resources::TemplateRecord& r : records) {
        // The layout depends on the record's resource, while the length comes from the table, so
        // records of different resources can share one template.
        const std::string image = resources::BuildRecord(resources::RecordLayout(r.resource), table.spec.recordLength, r.values);
        if (const int status = file.Insert(image); status != StatusOk)
            return "the record of line " + std::to_string(r.line) + " was refused with status " + Describe(status);
    }
    FileStat stat;
    if (const int status = file.Stat(stat); status != StatusOk) return "stat failed with status " + Describe(status);
    // The specification read back from the file is compared, not the block that was sent, so a
    // create that succeeded with different keys, flags or sizes is still caught.
    if (!(stat.spec.recordLength == table.spec.recordLength && stat.spec.pageSize == table.spec.pageSize &&
          stat.spec.fileFlags == table.spec.fileFlags && stat.spec.keys == table.spec.keys))
        return "the file does not report the keys of its table";
    if (stat.recordCount != records.size())
        return "the file holds " + std::to_string(stat.recordCount) + " records instead of " + std::to_string(records.size());
    // Closed explicitly so that a failing close is reported; the destructor would drop its status.
    if (const int status = file.Close(); status != StatusOk) return "close failed with status " + Describe(status);
    return {};
}

int Usage() {
    std::fprintf(stderr, "usage: mkclo --out FOLDER TABLE.key...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    std::vector<std::filesystem::path> tables;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A trailing --out without a folder fails this test, then the next one because of its
        // dash, and ends in the usage text. If --out is repeated, the last folder wins.
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (!arg.empty() && arg[0] != '-')
            tables.emplace_back(arg);
        else
            return Usage();
    }
    if (out.empty() || tables.empty()) return Usage();
    std::error_code ec;
    // The error_code overloads report file system errors without throwing, which matters because
    // these calls stand outside the try block.
    std::filesystem::create_directories(out, ec);
    out = std::filesystem::absolute(out, ec);

    try {
        // All tables are loaded and their names checked before the first template is made, so a
        // bad table or a name clash stops the run with no file replaced.
        std::vector<resources::KeyTable> loaded;
        std::vector<std::string> names;
        for (const auto& t : tables) {
            loaded.push_back(resources::LoadKeyTable(t));
            for (const std::string& n : loaded.back().templates) {
                for (const std::string& seen : names)
                    if (strcasecmp(seen.c_str(), n.c_str()) == 0)
                        throw resources::EKeyTableError(loaded.back().source + ": template " + n + " is made by another table too");
                names.push_back(n);
            }
        }
        // A failed template is reported and counted, and the loop goes on, so one run lists every
        // such failure. An exception ends the run at once. Both give exit code 1, while wrong
        // arguments give 2.
        int failures = 0;
        for (const resources::KeyTable& table : loaded) {
            for (const std::string& name : table.templates) {
                if (const std::string why = MakeTemplate(table, name, out); !why.empty()) {
                    std::fprintf(stderr, "mkclo: %s (%s): %s\n", name.c_str(), table.source.c_str(), why.c_str());
                    ++failures;
                }
            }
        }
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkclo: %s\n", e.what());
        return 1;
    }
}
