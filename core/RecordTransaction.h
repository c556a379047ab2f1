#pragma once
// One transaction of the record manager over every file this process writes, through
// tables or the direct record layer alike: undone in the destructor unless committed,
// so work that must happen whole reads as one block with one commit.
//
// A concurrent transaction (the default) locks only the records it changes. An exclusive
// one takes each file's transaction lock at its first read of the file, so that what it
// has read stays as it read it until the end: another station's write then waits (or is
// refused) instead of changing a record between the reading and the writing.
class TRecordTransaction {
public:
    enum class TLocks { Records, Files };
    // Raises the silent-abort exception when no transaction can be started.
    explicit TRecordTransaction(TLocks locks = TLocks::Records);
    ~TRecordTransaction();
    TRecordTransaction(const TRecordTransaction&) = delete;
    TRecordTransaction& operator=(const TRecordTransaction&) = delete;

    // A commit that fails has been undone by the record manager; it raises the
    // silent-abort exception with the reason.
    void Commit();

private:
    bool open_ = true;
};
