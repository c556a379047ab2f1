#include "dashboard/DashBillWalk.h"

#include <algorithm>
#include <utility>

#include "core/BtrFiles.h"

namespace dashboard {

namespace {

constexpr int BillFeeFieldIndex = 8;
constexpr int BillFeePosition = 35;
constexpr int BillFeeLength = 6;
constexpr int AmountDecimals = 2;

// Key 1 of a bill record: client code, case suffix, type and transaction date, side by
// side from position 5, compared byte by byte.
constexpr int BillKeyPosition = 5;
constexpr int BillKeyLength = 21;

// How far the walk reads on before it searches instead. Reading on to a key after n
// records makes the limit at least 2n; missing the key halves it, down to nothing. Where
// the wanted keys lie close together (a timekeeper's cases one after another, every
// client) the walk reads on, and the record manager reads ahead for it in ever larger
// batches; where they lie far apart the walk soon searches at once, as a search for
// every key would, since reading on from a search starts a batch of its own.
constexpr int FirstReadOnLimit = 16;
constexpr int MaxReadOnLimit = 1024;

// The key a search compares: the text in zero bytes, as long as key 1.
std::string SearchKeyOf(const std::string& key)
{
    std::string k = key.substr(0, BillKeyLength);
    k.resize(BillKeyLength, '\0');
    return k;
}

}  // namespace

std::shared_ptr<TFieldInfo> AddBillFeeField(PQVFileStructure& bill)
{
    return AddPacDecField(bill, "Fee", BillFeeFieldIndex, FieldTypePacked, AmountDecimals, BillFeePosition,
                          BillFeeLength);
}

TBillWalk::TBillWalk(PQVFileStructure file, std::shared_ptr<TFieldInfo> fee)
    : file_(std::move(file)), fee_(std::move(fee)), readOnLimit_(FirstReadOnLimit)
{
    file_->GetBuffer(buffer_);
}

void TBillWalk::Walk(const std::string& key, const std::function<TWalkStep(const TBillEntry&)>& step,
                     const std::function<void(const TBillEntry&)>& count)
{
    const std::string searchKey = SearchKeyOf(key);
    if (!ReadOnTo(searchKey)) Search(key, searchKey);
    while (place_ == TPlace::OnRecord) {
        const TWalkStep s = step(entry_);
        if (s == TWalkStep::Stop) return;
        if (s == TWalkStep::Count) count(entry_);
        ReadNext();
    }
}

// True when the walk now stands where a search for the key would put it.
bool TBillWalk::ReadOnTo(const std::string& searchKey)
{
    if (place_ == TPlace::Unknown) return false;
    // A record already passed may belong to the key: a search has to find it again.
    if (belowIncluded_ ? !(below_ < searchKey) : searchKey < below_) return false;
    int n = 0;
    for (; place_ == TPlace::OnRecord && key_ < searchKey; ++n) {
        if (n == readOnLimit_) {
            readOnLimit_ /= 2;
            return false;
        }
        ReadNext();
    }
    readOnLimit_ = std::min(MaxReadOnLimit, std::max(readOnLimit_, 2 * n));
    return true;
}

void TBillWalk::Search(const std::string& key, const std::string& searchKey)
{
    const bool found = file_->ReadByKey(key, SearchGreaterOrEqual);
    below_ = searchKey;
    belowIncluded_ = false;
    Take(found && !file_->GetEof());
}

void TBillWalk::ReadNext()
{
    below_ = key_;
    belowIncluded_ = true;
    file_->ReadNext();
    Take(!file_->GetEof());
}

void TBillWalk::Take(bool onRecord)
{
    place_ = onRecord ? TPlace::OnRecord : TPlace::AtEnd;
    if (!onRecord) return;
    // Taken at once: the history file reads through fields shared with the current one.
    const std::string_view record = buffer_.View();
    key_.assign(record.substr(std::min<std::size_t>(record.size(), BillKeyPosition - 1), BillKeyLength));
    entry_ = BillEntryOf(record, fee_->GetAsScaledInt());
}

}  // namespace dashboard
