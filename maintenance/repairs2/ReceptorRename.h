#pragma once
// The receptor renaming: every receptor case of the dummy client "KVT" takes the case
// suffix of its dummy case. A receptor keeps its client, except one filed under "KVT"
// itself, which moves to the client "MINE" (made when missing). The case is made again
// under its new code with all its data, and its addresses, description lines, current and
// history transactions and billing records and its fee-split row follow it; the old case
// then goes.
//
// One receptor is one transaction: whatever fails while it moves, every record of it is
// undone, so it sits whole under its old code or whole under its new one; the problem is
// listed and the pass goes on with the next receptor. A run with any problem reports it.
#include <functional>
#include <string>
#include <vector>

#include "platform/titan/Table.h"

namespace repairs {

inline const std::string DummyClient = "KVT";
inline const std::string MineClient = "MINE";

struct TReceptorRenameResult {
    int renamed = 0;
    bool errors = false;
    bool cancelled = false;
    // The client "MINE" could not be made: the pass ends there and says so in a box of
    // its own, not in the list.
    bool stopped = false;
    std::string stopMessage;
    std::vector<std::string> errorList;  // sorted
};

class TReceptorRename {
public:
    explicit TReceptorRename(std::string dataPath);
    ~TReceptorRename();

    // Opens every file in the order the pass needs them; the first that fails ends the
    // opening with its message in openError and false.
    bool OpenFiles();
    const std::string& OpenError() const { return openError_; }

    // The whole pass over the fee-split rows of "KVT".
    TReceptorRenameResult Run();

    // What the pass is doing: the dummy case it is on, the change in progress.
    std::function<void(const std::string& dummy, const std::string& change)> OnProgress;
    // Rows done and rows in all, after each row; returning false cancels the rest (the
    // receptor being moved is finished first).
    std::function<bool(int done, int total)> OnStep;
    // Called before each write of a receptor ("begin", "append Ycase.lf", ...): tests
    // make a write fail here.
    std::function<void(const std::string& what)> BeforeWrite;

    // The closing texts of a run.
    static std::string CountText(int renamed) { return std::to_string(renamed) + " receptors renamed."; }

private:
    struct TReceptor;
    bool MoveReceptor(TReceptor& r, TReceptorRenameResult& result);
    void MoveRows(titan::TTable& table, const TReceptor& r, const char* fileName, const std::string& appendText,
                  const std::string& postText, const std::string& deleteText, const std::string& deleteFile);
    void Write(const std::string& what, const std::string& entry, const std::function<void()>& operation);
    void CancelAll();

    std::string dataPath_;
    std::string openError_;
    titan::TTable FSplitTB{"FSplitTB"}, ClientTB{"ClientTB"}, CaseTB{"CaseTB"}, CAddTB{"CAddTB"}, CDescTB{"CDescTB"},
        FeeTB{"FeeTB"}, HFeeTB{"HFeeTB"}, BillTB{"BillTB"}, HBillTB{"HBillTB"};
};

}  // namespace repairs
