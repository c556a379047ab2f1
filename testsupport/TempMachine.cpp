/*
 * Builds a throwaway workstation by making a unique temporary folder, pointing the environment at
 * it and having the fs layer set it up. The data and program folders are made on first request and
 * remembered, so later calls leave their contents alone. Restore puts the program folder and the
 * environment back before it deletes the tree. As the environment belongs to the whole process,
 * nested machines must end in reverse order.
 */
#include "testsupport/TempMachine.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/fs/Paths.h"

namespace testsupport {

namespace {

constexpr std::string_view kDataFolder = "C:\\QVDATA";

std::filesystem::path MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-machine-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("TempMachine: cannot make a temporary folder");
    return std::filesystem::path(pattern);
}

}  // namespace

TempMachine::TempMachine() : home_(MakeTempFolder()) {
    if (const char* previous = std::getenv("QUORVANT_HOME")) {
        hadPreviousHome_ = true;
        previousHome_ = previous;
    }
    ::setenv("QUORVANT_HOME", home_.c_str(), 1);
    if (!fs::EnsureWorkstation() || !fs::MapDrive('C', home_ / "drive_c")) {
        // The destructor does not run when the constructor throws, so the clean-up is called here.
        Restore();
        throw std::runtime_error("TempMachine: cannot set up the workstation in " + home_.string());
    }
}

TempMachine::~TempMachine() { Restore(); }

void TempMachine::Restore() {
    if (programFolderSet_) fs::SetProgramFolderForTest(std::nullopt);
    if (hadPreviousHome_)
        ::setenv("QUORVANT_HOME", previousHome_.c_str(), 1);
    else
        ::unsetenv("QUORVANT_HOME");
    // remove_all takes symbolic links away without following them, so the drive
    // links (Z: is the host root) lose nothing outside the folder.
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}

std::string TempMachine::DataFolder() {
    if (!dataFolderMade_) {
        const std::filesystem::path host = HostPath(kDataFolder);
        std::error_code ec;
        // create_directories returns false for a folder that already exists, which the next check
        // would take for a failure.
        std::filesystem::remove_all(host, ec);
        if (!std::filesystem::create_directories(host, ec))
            throw std::runtime_error("TempMachine: cannot make " + host.string());
        dataFolderMade_ = true;
    }
    return std::string(kDataFolder);
}

std::filesystem::path TempMachine::HostPath(std::string_view winPath) const { return fs::ResolvePath(winPath); }

std::filesystem::path TempMachine::ProgramFolder() {
    const std::filesystem::path folder = home_ / "program";
    if (!programFolderSet_) {
        std::error_code ec;
        if (!std::filesystem::create_directories(folder, ec))
            throw std::runtime_error("TempMachine: cannot make " + folder.string());
        fs::SetProgramFolderForTest(folder);
        programFolderSet_ = true;
    }
    return folder;
}

}  // namespace testsupport
