/*
 * Remembers the names of temporary data files and later deletes them together. AddPrebillRdFile
 * creates the shared list on first use; DeletePrebillRdFiles looks for each name under DataPath,
 * skips files already gone and gathers the failures into one message.
 */
#include "core/PrebillFiles.h"

#include "core/QvGlobals.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/ui/Seam.h"

std::unique_ptr<std::vector<std::string>> PrebillRdFiles;

void AddPrebillRdFile(const std::string& fileName) {
    if (!PrebillRdFiles) PrebillRdFiles = std::make_unique<std::vector<std::string>>();
    PrebillRdFiles->push_back(fileName);
}

void DeletePrebillRdFiles() {
    if (!PrebillRdFiles) return;
    std::string failed;
    for (const std::string& name : *PrebillRdFiles) {
        const std::string path = DataPath + "\\" + name;
        if (!fs::FileExists(path)) continue;
        const int status = btrieve::DeleteDataFile(path);
        if (status != btrieve::StatusOk) failed += "\r" + path + ": " + std::string(btrieve::StatusText(status));
    }
    // The list is dropped even when a deletion failed, so a second call does not try those files
    // again.
    PrebillRdFiles.reset();
    if (!failed.empty())
        ui::MessageDlg("Error attempting to delete temporary files.\r\r" + failed.substr(1), ui::mtError, {ui::mbOK});
}
