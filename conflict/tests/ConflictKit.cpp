#include "conflict/tests/ConflictKit.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "conflict/ConflictText.h"
#include "core/BFilesU.h"
#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "platform/fs/Files.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"

extern char** environ;

namespace conflicttest {

void ConflictTest::SetUp() {
    dataPath = machine.DataFolder();
    data = std::make_unique<testsupport::DataFolder>(dataPath);
    DataPath = dataPath;
    titan::SetTableResourceProvider(resources::FindTableResource);
    dm = std::make_unique<conflict::TConfDM>(dataPath);
}

void ConflictTest::TearDown() {
    dm.reset();
    BFilesU::FreeAllBtrFiles();
    SetBtrCallHook(nullptr);
    titan::SetTableResourceProvider(nullptr);
    DataPath.clear();
}

testsupport::Row ConflictRow(const std::string& client, const std::string& matter, const std::string& last,
                             const std::string& first, const std::string& relationship, const std::string& comment) {
    const conflict::TConflictNormalForm f = conflict::ConflictNormalForm(client, matter, last, first);
    return {{"Client", f.Client},
            {"Matter", f.Matter},
            {"LastNameCaps", f.LastNameCaps},
            {"LastNameAsEntered", f.LastNameAsEntered},
            {"LastNameConsOnly", f.LastNameConsOnly},
            {"FirstName", f.FirstName},
            {"Relationship", relationship},
            {"Comment", comment}};
}

std::uint32_t ConflictTest::Conflict(const std::string& client, const std::string& matter, const std::string& last,
                                     const std::string& first, const std::string& relationship,
                                     const std::string& comment) {
    return data->Insert("Conflict.lc", "CONFLICT", {ConflictRow(client, matter, last, first, relationship, comment)})
        .front();
}

std::string RawRecord(int length, const std::vector<std::pair<int, std::string>>& texts) {
    std::string r(static_cast<std::size_t>(length), ' ');
    r.replace(0, 4, 4, '\0');
    for (const auto& [pos, text] : texts) r.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
    return r;
}

void CreateRawFile(const std::string& path, int recordLength, const std::vector<std::string>& records) {
    fs::ForceDirectories(path.substr(0, path.rfind('\\')));
    btrieve::FileSpec spec;
    spec.recordLength = static_cast<std::uint16_t>(recordLength);
    spec.pageSize = 4096;
    btrieve::KeySpec key;
    btrieve::KeySegment segment;
    segment.position = 1;
    segment.length = 4;
    segment.type = btrieve::TypeAutoIncrement;
    key.segments.push_back(segment);
    spec.keys.push_back(key);
    std::string block = btrieve::BuildCreateBlock(spec);
    char name[btrieve::MaxKeyLength + 1] = {};
    std::strncpy(name, path.c_str(), btrieve::MaxKeyLength);
    unsigned char pb[btrieve::PositionBlockSize] = {};
    int length = static_cast<int>(block.size());
    if (BTRV(btrieve::OpCreate, pb, block.data(), &length, name, 0) != btrieve::StatusOk)
        throw std::runtime_error("cannot create " + path);
    length = 0;
    if (BTRV(btrieve::OpOpen, pb, nullptr, &length, name, 0) != btrieve::StatusOk)
        throw std::runtime_error("cannot open " + path);
    for (std::string r : records) {
        length = static_cast<int>(r.size());
        char key[btrieve::MaxKeyLength + 1] = {};
        if (BTRV(btrieve::OpInsert, pb, r.data(), &length, key, 0) != btrieve::StatusOk)
            throw std::runtime_error("cannot insert into " + path);
    }
    BTRV(btrieve::OpClose, pb, nullptr, &length, nullptr, 0);
}

namespace {

std::vector<std::string> Split(const char* text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text ? text : "");
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    return parts;
}

// The other workstation's work (see OtherStation), in the process OtherStation starts.
int StationWork(const std::string& folder) {
    titan::SetTableResourceProvider(resources::FindTableResource);
    const testsupport::DataFolder data = testsupport::DataFolder::Attach(folder);
    unsigned char pb[btrieve::PositionBlockSize] = {};
    char name[btrieve::MaxKeyLength + 1] = {};
    std::strncpy(name, data.PathOf("Conflict.lc").c_str(), btrieve::MaxKeyLength);
    int length = 0;
    int status = BTRV(btrieve::OpOpen, pb, nullptr, &length, name, btrieve::OpenNormal);
    // The entry of a record number as the current record, in record.
    const auto find = [&](const std::string& number, std::string& record) {
        record.assign(178, '\0');
        char key[btrieve::MaxKeyLength + 1] = {};
        const auto n = static_cast<std::uint32_t>(std::stoul(number));
        std::memcpy(key, &n, sizeof n);  // key 0 is little-endian
        length = static_cast<int>(record.size());
        return BTRV(btrieve::OpGetEqual, pb, record.data(), &length, key, 0);
    };
    char none[btrieve::MaxKeyLength + 1] = {};
    for (const std::string& number : Split(std::getenv("QV_CONFLICT_STATION_DELETE"), ',')) {
        if (status != btrieve::StatusOk) break;
        std::string record;
        status = find(number, record);
        if (status == btrieve::StatusOk) status = BTRV(btrieve::OpDelete, pb, record.data(), &length, none, 0);
    }
    for (const std::string& change : Split(std::getenv("QV_CONFLICT_STATION_COMMENT"), ';')) {
        if (status != btrieve::StatusOk) break;
        const std::vector<std::string> f = Split(change.c_str(), '|');
        std::string record;
        status = find(f.at(0), record);
        record.replace(128, 50, conflict::LeftIn(f.size() > 1 ? f[1] : "", 50));
        if (status == btrieve::StatusOk) status = BTRV(btrieve::OpUpdate, pb, record.data(), &length, none, 0);
    }
    for (const std::string& entry : Split(std::getenv("QV_CONFLICT_STATION_ADD"), ';')) {
        if (status != btrieve::StatusOk) break;
        std::vector<std::string> f = Split(entry.c_str(), '|');
        f.resize(4);
        status = data.TryInsert("Conflict.lc", "CONFLICT", ConflictRow(f[0], f[1], f[2], f[3]));
    }
    BTRV(btrieve::OpClose, pb, nullptr, &length, nullptr, 0);
    titan::SetTableResourceProvider(nullptr);
    return status;
}

// The other workstation: this test program again, run by OtherStation.
TEST(ConflictStation, DISABLED_Run) {
    const char* folder = std::getenv("QV_CONFLICT_STATION_DATA");
    if (!folder) GTEST_SKIP();
    std::exit(StationWork(folder));
}

}  // namespace

int OtherStation(const std::string& dataPath, const std::vector<std::uint32_t>& deletes,
                 const std::vector<std::string>& adds,
                 const std::vector<std::pair<std::uint32_t, std::string>>& comments) {
    std::string deleteList, addList, commentList;
    for (std::uint32_t n : deletes) deleteList += (deleteList.empty() ? "" : ",") + std::to_string(n);
    for (const std::string& a : adds) addList += (addList.empty() ? "" : ";") + a;
    for (const auto& [n, comment] : comments)
        commentList += (commentList.empty() ? "" : ";") + std::to_string(n) + "|" + comment;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("QV_CONFLICT_STATION_DATA=" + dataPath);
    env.push_back("QV_CONFLICT_STATION_DELETE=" + deleteList);
    env.push_back("QV_CONFLICT_STATION_COMMENT=" + commentList);
    env.push_back("QV_CONFLICT_STATION_ADD=" + addList);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=ConflictStation.DISABLED_Run",
                disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return -1;
    return WEXITSTATUS(wstatus);
}

void TypeKeys(QWidget* widget, const QString& text) {
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text) {
    grid->setCurrentCell(row, column);
    grid->setFocus();
    TypeKeys(grid, text.left(1));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    if (editor == nullptr) return false;
    TypeKeys(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid takes the text, and closes the editor, from the event loop; the closed
    // editor goes now, so that the next cell's is the only one.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

}  // namespace conflicttest
