#pragma once
// One transaction of the record manager over every file this process writes, through
// tables or the direct record layer alike: undone in the destructor unless committed,
// so work that must happen whole reads as one block with one commit.
class TRecordTransaction {
public:
    // Raises the silent-abort exception when no transaction can be started.
    TRecordTransaction();
    ~TRecordTransaction();
    TRecordTransaction(const TRecordTransaction&) = delete;
    TRecordTransaction& operator=(const TRecordTransaction&) = delete;

    // A commit that fails has been undone by the record manager; it raises the
    // silent-abort exception with the reason.
    void Commit();

private:
    bool open_ = true;
};
