#pragma once
// YTable.lf through the direct record layer for one operation: the narrative list, the
// calendar items and the UTBMS merge each open it (standard file 6) when nobody has it
// open and close it again however the operation ends.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/BtrFiles.h"
#include "platform/rtl/Errors.h"

// Where a code-table record (TSimpleCodeRec) keeps its parts, by position from 1, and
// the index that orders the table by letter and code.
namespace codetable {
inline constexpr std::size_t kRecordLength = 144;
inline constexpr std::size_t kDataWidth = 140;  // the record less its 4-byte number
inline constexpr int kTypePos = 5;
inline constexpr int kCodePos = 7;
inline constexpr int kDescriptionPos = 12;
inline constexpr int kCodeIndex = 3;
}  // namespace codetable

class TCodeTableUse {
public:
    // A file the layer cannot open raises the silent-abort exception with no text: the
    // layer has already told the user.
    explicit TCodeTableUse(int index) : opened_(!IsFileOpen(YTableNum)) {
        OpenStdFile(YTableNum);
        if (!IsFileOpen(YTableNum)) throw rtl::ESilentAbort("");
        SetIndex(YTableNum, index);
    }
    ~TCodeTableUse() {
        if (!opened_) return;
        try {
            CloseBtrFile(YTableNum);
        } catch (const rtl::ESilentAbort&) {
            // What the operation met is what the user hears of.
        }
    }
    TCodeTableUse(const TCodeTableUse&) = delete;
    TCodeTableUse& operator=(const TCodeTableUse&) = delete;

private:
    bool opened_;
};

// text blank-padded to width ("%-Ns"); longer text is kept whole.
inline std::string PadText(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width) s.resize(width, ' ');
    return s;
}
