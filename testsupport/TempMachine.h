#pragma once
// A workstation of its own for one test: a fresh temporary folder is $QUORVANT_HOME for
// the object's lifetime, with the workstation's folders made and drive C: inside it.
// The previous $QUORVANT_HOME comes back and the folder is removed afterwards.
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class TempMachine {
public:
    TempMachine();
    ~TempMachine();
    TempMachine(const TempMachine&) = delete;
    TempMachine& operator=(const TempMachine&) = delete;

    // The host folder that is $QUORVANT_HOME.
    const std::filesystem::path& Home() const { return home_; }
    // "C:\QVDATA", made empty on drive C: by the first call.
    std::string DataFolder();
    // Where a Windows path of this machine lies on the host.
    std::filesystem::path HostPath(std::string_view winPath) const;
    // An empty host folder that stands in for the program folder (fs::ProgramFolder())
    // until the machine ends; made by the first call.
    std::filesystem::path ProgramFolder();

private:
    void Restore();

    std::filesystem::path home_;
    std::string previousHome_;
    bool hadPreviousHome_ = false;
    bool dataFolderMade_ = false;
    bool programFolderSet_ = false;
};

}  // namespace testsupport
