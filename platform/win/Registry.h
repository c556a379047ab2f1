#pragma once
// The registry: keys and string values under $QUORVANT_HOME/registry, shared by
// every program of the workstation.
//
// Each key is a folder holding one value file. Key and value names compare
// without regard to case and keep the spelling they were first given. Values are
// Windows-1252 byte strings; any byte may appear. Every read goes to the file, so
// it sees what other processes wrote; every change takes the registry's lock,
// reads the file, writes a new one beside it and renames it over the old, so a
// concurrent writer never loses a value and nobody sees half a file. A damaged
// value file reads as an error, and a change to it is refused rather than
// throwing its other values away.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

enum class RootKey { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS };

struct ReadResult {
    enum class Status { Ok, Missing, Error };
    Status status = Status::Missing;
    std::string value;  // the value when Ok, else empty

    bool ok() const { return status == Status::Ok; }
};

class Registry {
public:
    explicit Registry(RootKey root = RootKey::HKEY_LOCAL_MACHINE);

    RootKey GetRootKey() const { return root_; }
    void SetRootKey(RootKey root);  // closes the current key

    // A path with a leading backslash counts from the root key; one without,
    // from the current key when one is open, else from the root. Opening a key
    // closes the one that was open; a failed open leaves it open.
    bool OpenKey(std::string_view path, bool canCreate);
    bool OpenKeyReadOnly(std::string_view path);
    void CloseKey();
    bool HasCurrentKey() const { return open_; }
    // The open key as "\Software\..." in the spelling it was opened with.
    std::string CurrentPath() const;

    bool KeyExists(std::string_view path) const;
    bool CreateKey(std::string_view path);  // with every missing key above it; true when it exists
    bool DeleteKey(std::string_view path);  // with every key below it

    // Values of the current key; the default value has the empty name.
    bool ValueExists(std::string_view name) const;
    ReadResult ReadString(std::string_view name) const;
    bool WriteString(std::string_view name, std::string_view value);
    bool DeleteValue(std::string_view name);  // false when there is no such value
    // In the order the values were first written; nothing when the key cannot be read.
    std::optional<std::vector<std::string>> GetValueNames() const;
    // Sorted without regard to case; nothing when the key cannot be read.
    std::optional<std::vector<std::string>> GetKeyNames() const;

    // False when the registry folder cannot be created or read ("the registry
    // cannot be opened").
    static bool RegistryAvailable();
    // The file that holds a key's values (for diagnostics and tests).
    static std::filesystem::path ValueFile(RootKey root, std::string_view absolutePath);

private:
    std::vector<std::string> FullPath(std::string_view path) const;

    RootKey root_;
    bool open_ = false;
    bool readOnly_ = false;
    std::vector<std::string> current_;
};

}  // namespace win
