#pragma once
// A bill file (Bill.lf or HBill.lf) read along key 1 by one walk after another. Each
// walk reads what a greater-or-equal search for its key followed by reads of the next
// record would read, until its step says stop. The walks of a report come in rising key
// order, case after case or client after client, so a walk whose key lies a little
// ahead of where the last one stopped reads on to it instead of searching again: a run
// over every case reads the file about once, where a search for each would start a new
// read of the file every time. A key behind the walk, or far ahead of it, is searched for.
#include <functional>
#include <memory>
#include <string>

#include "core/DynCharArr.h"
#include "core/QvFileStructure.h"
#include "dashboard/DashReports.h"

namespace dashboard {

// Adds to the bill structure the packed-decimal field "Fee" (field 8, positions 35-40, two
// decimals) through which the bill-based reports read every amount, and gives it.
std::shared_ptr<TFieldInfo> AddBillFeeField(PQVFileStructure& bill);

class TBillWalk {
public:
    // file: the structure bound to the open file's slot, on key 1, unpacking on read;
    // fee: its amount field.
    TBillWalk(PQVFileStructure file, std::shared_ptr<TFieldInfo> fee);

    // From the first record at or after key on: each record goes to step, which says
    // whether to count it, pass over it or stop; every test is made on the record just
    // read from this file.
    void Walk(const std::string& key, const std::function<TWalkStep(const TBillEntry&)>& step,
              const std::function<void(const TBillEntry&)>& count);

private:
    bool ReadOnTo(const std::string& key);
    void Search(const std::string& key, const std::string& searchKey);
    void ReadNext();
    void Take(bool onRecord);

    enum class TPlace { Unknown, OnRecord, AtEnd };

    PQVFileStructure file_;
    std::shared_ptr<TFieldInfo> fee_;
    TDynCharArr buffer_;
    TPlace place_ = TPlace::Unknown;
    std::string key_;  // key 1 of the current record
    TBillEntry entry_;
    // Every record before the current one (or before the end) has a key below this, or
    // at most this when belowIncluded_: what tells whether the current record is the one
    // a search would find.
    std::string below_;
    bool belowIncluded_ = false;
    int readOnLimit_;
};

}  // namespace dashboard
