#pragma once
// What the template tests share: one open file of the record manager, and a fixture
// that tags the records it inserts so that a use of a key reads as the tags of the
// records it reaches.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/btrieve/Btrieve.h"
#include "testsupport/DataFolder.h"

namespace templatetest {

using namespace btrieve;

// A template made by this build.
std::string TemplatePath(const std::string& name);
// The key buffer text of a 16-bit key value.
std::string Int16Key(int value);

class File {
public:
    explicit File(const std::string& path, int mode = OpenNormal);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int OpenStatus() const { return openStatus_; }
    size_t RecordLength() const { return stat_.spec.recordLength; }
    const FileStat& Stat() const { return stat_; }

    // Any call; the key text goes into a 256-byte buffer of zero bytes, as the
    // record layers build it. data comes back at the length the call reports.
    int Call(int op, std::string& data, int keyNumber, const std::string& keyText = {});
    static std::uint32_t Number(const std::string& record);

private:
    unsigned char pb_[PositionBlockSize] = {};
    int openStatus_ = 0;
    FileStat stat_;
};

// One use of a key as a caller makes it: an operation with a key text, and the
// records expected, named by their tags: the one the operation finds, then the
// ones that Get Next reaches, "<end>" for the end of the file. A first call that
// fails expects {"status N"}. An insert (OpInsert, with row) expects {"ok"} or
// {"status N"}.
struct Use {
    std::string what;
    int op = OpGetEqual;
    int key = 0;
    std::string keyText;
    std::vector<std::string> expect;
    testsupport::Row row = {};
};

class Fixture {
public:
    Fixture(const testsupport::DataFolder& data, std::string file, std::string resource);

    // Names a record that is already there (a template's own record).
    void Tag(std::uint32_t number, const std::string& tag) { tags_[number] = tag; }
    // Inserts a row laid out by the fixture's resource, or by another one (the
    // layouts that share Gl.lc).
    void Add(const std::string& tag, const testsupport::Row& row, const std::string& resource = {});
    void AddRaw(const std::string& tag, std::string record);

    std::vector<std::string> Run(const Use& use);

private:
    std::string TagOf(std::uint32_t number) const;

    const testsupport::DataFolder& data_;
    std::string file_;
    std::string resource_;
    std::map<std::uint32_t, std::string> tags_;
};

}  // namespace templatetest
