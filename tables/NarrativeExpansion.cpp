#include "tables/NarrativeExpansion.h"

#include <algorithm>

#include "core/BtrFiles.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "tables/NarrativeTableFile.h"

const std::string NarrativeListFailure =
    "A database error was encountered while attempting to\rcreate a narrative code list. ";

namespace {

using namespace codetable;

constexpr char kNarrativeLetter = 'N';
constexpr std::size_t kEntryCodeWidth = 4;  // the code field, whole
constexpr std::size_t kTypedCodeWidth = 3;  // what a narrative typed in the table holds
constexpr std::size_t kDescriptionWidth = 120;

bool SentenceEnd(char c) { return c == '.' || c == '!' || c == '?'; }

// What may follow an expanded code without a blank between.
bool JoinsWithoutBlank(char c) {
    return c == ' ' || c == '\'' || c == ',' || c == ';' || c == ':' || c == '.' || c == '!' || c == '?';
}

// The entry of exactly this code (padded to the entry's width); end when none.
std::vector<std::string>::const_iterator EntryOf(const std::vector<std::string>& narratives, std::string code) {
    code.resize(kEntryCodeWidth, ' ');
    return std::find_if(narratives.begin(), narratives.end(),
                        [&](const std::string& e) { return e.compare(0, kEntryCodeWidth, code) == 0; });
}

}  // namespace

std::string NarrativeEntry(std::string_view code, std::string_view description) {
    return PadText(code.substr(0, kEntryCodeWidth), kEntryCodeWidth) +
           PadText(description.substr(0, kDescriptionWidth), kDescriptionWidth);
}

std::vector<std::string> BuildNarrativeList() {
    std::vector<std::string> list;
    try {
        const TCodeTableUse file(kCodeIndex);
        TDynCharArr buffer(kRecordLength);
        bool eof = false;
        bool found = FindRec(YTableNum, PadText(std::string(1, kNarrativeLetter), 6), buffer, eof,
                             SearchGreaterOrEqual);
        while (found && !eof && buffer.Copy(kTypePos, 1) == std::string(1, kNarrativeLetter)) {
            list.push_back(NarrativeEntry(buffer.Copy(kCodePos, kEntryCodeWidth),
                                          buffer.Copy(kDescriptionPos, kDescriptionWidth)));
            GetNextRec(YTableNum, buffer, eof, NoLock);
        }
    } catch (const rtl::ESilentAbort&) {
        throw rtl::ESilentAbort(NarrativeListFailure);
    }
    std::sort(list.begin(), list.end());
    return list;
}

std::string ExpandNarrativeText(std::string_view text, const std::vector<std::string>& narratives,
                                TFinalCode finalCode) {
    std::string result;
    bool capitalise = true;
    std::size_t skip = 0;  // positions below it belong to a code already expanded
    const std::size_t n = text.size();
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < skip) continue;
        const char c = text[i - 1];
        if (capitalise && c != ' ' && c != '+') capitalise = false;
        if (c != '+') {
            if (SentenceEnd(c)) capitalise = true;
            result += c;
            continue;
        }
        // The longer code first: a four-character one is never read as its first three.
        std::size_t width = kEntryCodeWidth;
        const std::string_view four = text.substr(i, kEntryCodeWidth);
        auto entry = four.size() == kEntryCodeWidth && four.back() != ' ' ? EntryOf(narratives, std::string(four))
                                                                           : narratives.end();
        if (entry == narratives.end()) {
            width = kTypedCodeWidth;
            entry = EntryOf(narratives, std::string(text.substr(i, kTypedCodeWidth)));
        }
        if (entry == narratives.end()) {
            // The characters after it are copied as any others.
            result += '+';
            continue;
        }
        std::string expansion = rtl::TrimRight(rtl::Copy(*entry, kEntryCodeWidth + 1, kDescriptionWidth));
        if (capitalise) {
            if (!expansion.empty()) expansion.replace(0, 1, rtl::AnsiUpperCase(expansion.substr(0, 1)));
            if (i != 1) expansion.insert(0, 1, ' ');
            capitalise = false;
        }
        if (i != 1 && text[i - 2] != ' ' && (expansion.empty() || expansion[0] != ' ')) expansion.insert(0, 1, ' ');
        result += expansion;
        skip = i + width + 1;
        // A "+" that is the last character has no code after it to be set apart from.
        const bool blankAfter =
            skip <= n ? !JoinsWithoutBlank(text[skip - 1]) : i != n && finalCode == TFinalCode::Blank;
        if (blankAfter) result += ' ';
    }
    return result;
}

std::string ExpandDescription(std::string_view text) { return ExpandNarrativeText(text, BuildNarrativeList()); }
