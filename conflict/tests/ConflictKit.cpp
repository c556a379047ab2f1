/*
 * Gives a test fixture its working surroundings and builds the data it reads. Set-up points the
 * global data path, the table layout provider and the conflict data module at one folder, and
 * tear-down undoes this. Conflict entries go in through the layout-aware folder helper, with their
 * fields first put in normal form, while raw files are built by direct Btrieve calls on
 * hand-placed bytes. The typing helpers send key events one character at a time, to a widget or
 * through a grid's cell editor.
 */
#include "conflict/tests/ConflictKit.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <cstring>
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

namespace conflicttest {

void ConflictTest::SetUp() {
    dataPath = machine.DataFolder();
    data = std::make_unique<testsupport::DataFolder>(dataPath);
    DataPath = dataPath;
    titan::SetTableResourceProvider(resources::FindTableResource);
    // Comes last: the layout provider and DataPath are already in place when the data module is
    // built on the same folder.
    dm = std::make_unique<conflict::TConfDM>(dataPath);
}

void ConflictTest::TearDown() {
    // The data module goes before the Btrieve files are freed, so it is not left holding files
    // released beneath it. The hook, provider and path are process-wide and would otherwise carry
    // over into the next test.
    dm.reset();
    BFilesU::FreeAllBtrFiles();
    SetBtrCallHook(nullptr);
    titan::SetTableResourceProvider(nullptr);
    DataPath.clear();
}

testsupport::Row ConflictRow(const std::string& client, const std::string& matter, const std::string& last,
                             const std::string& first, const std::string& relationship, const std::string& comment) {
    // Only the client, matter and names pass through the normal form; relationship and comment are
    // stored as given.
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
    // Four zero bytes replace the first four blanks, leaving the length unchanged for records of
    // at least four bytes.
    r.replace(0, 4, 4, '\0');
    // Positions count from 1, so {5, "AB"} fills bytes 4 and 5, just after the record number. A
    // text running past the end would lengthen the record.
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
    // The key covers bytes 1 to 4 as an autoincrement value; a record inserted with zero there is
    // given the next number by Btrieve.
    segment.position = 1;
    segment.length = 4;
    segment.type = btrieve::TypeAutoIncrement;
    key.segments.push_back(segment);
    spec.keys.push_back(key);
    std::string block = btrieve::BuildCreateBlock(spec);
    char name[btrieve::MaxKeyLength + 1] = {};
    // The buffer has one byte more than is copied and starts zeroed, so the name stays terminated
    // even when cut at MaxKeyLength.
    std::strncpy(name, path.c_str(), btrieve::MaxKeyLength);
    unsigned char pb[btrieve::PositionBlockSize] = {};
    int length = static_cast<int>(block.size());
    if (BTRV(btrieve::OpCreate, pb, block.data(), &length, name, 0) != btrieve::StatusOk)
        throw std::runtime_error("cannot create " + path);
    // Creating a file does not open it, so the same position block is now used for an open, with
    // length zero for no owner name.
    length = 0;
    if (BTRV(btrieve::OpOpen, pb, nullptr, &length, name, 0) != btrieve::StatusOk)
        throw std::runtime_error("cannot open " + path);
    // Records are copied because BTRV takes a writable buffer. The length is set again for each
    // one, as the call receives it by address.
    for (std::string r : records) {
        length = static_cast<int>(r.size());
        char key[btrieve::MaxKeyLength + 1] = {};
        if (BTRV(btrieve::OpInsert, pb, r.data(), &length, key, 0) != btrieve::StatusOk)
            throw std::runtime_error("cannot insert into " + path);
    }
    BTRV(btrieve::OpClose, pb, nullptr, &length, nullptr, 0);
}

void TypeKeys(QWidget* widget, const QString& text) {
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text) {
    grid->setCurrentCell(row, column);
    grid->setFocus();
    // For "Smith" the grid gets "S", which opens the editor holding that letter, and the editor
    // gets "mith". An empty text sends no key to open one.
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
