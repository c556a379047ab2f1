#pragma once
// A mutex known by name to every process of the workstation: an flock on
// $QUORVANT_HOME/run/<name>.lock. The kernel releases it when its holder ends,
// however it ends. Names compare exactly (with regard to case); characters that
// do not belong in a file name are encoded.
//
// One object holds the mutex at most once: acquiring again while holding it
// succeeds without counting. Two objects of one name conflict even in one process.
#include <string>
#include <string_view>

namespace win {

class NamedMutex {
public:
    explicit NamedMutex(std::string_view name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    const std::string& Name() const { return name_; }
    bool Held() const { return fd_ >= 0; }

    bool TryAcquire();
    // Tries until the mutex is acquired or the time is up, sleeping between
    // tries; a negative time waits for ever, 0 tries once.
    bool Wait(int milliseconds);
    void Release();

private:
    std::string name_;
    int fd_ = -1;
};

}  // namespace win
