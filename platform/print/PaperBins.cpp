/*
 * Reads the paper sources of a CUPS queue and turns them into numbered bins. PaperBins takes the
 * slots from the test map when one is set and otherwise from QueryInputSlots, which calls CUPS
 * through function pointers bound once at run time; both ways end in NumberPaperBins. An empty
 * list means there are no bins to offer, while no value means the queue could not be read, and the
 * two have to stay apart on the whole way.
 */
#include "platform/print/PaperBins.h"

#include <dlfcn.h>

#include <QString>
#include <algorithm>
#include <mutex>

#include "platform/rtl/Text.h"

namespace print {

namespace {

// A static inside a function is built on first use, so it is ready even for a caller that runs
// during static initialization.
std::mutex& OverrideMutex() {
    static std::mutex m;
    return m;
}

using SlotMap = std::map<std::string, std::optional<std::vector<InputSlot>>>;

// Touched only with OverrideMutex held. An empty map differs from no map: with it, every printer
// has no slots and CUPS is not asked.
std::optional<SlotMap>& TestSlots() {
    static std::optional<SlotMap> slotList;
    return slotList;
}

// The few calls of the CUPS client library that the slotList need. The library is loaded
// when first asked for, so a workstation without it simply has printers without bins;
// every handle it gives stays opaque here.
struct CupsCalls {
    using GetNamedDest = void* (*)(void* http, const char* name, const char* instance);
    using FreeDests = void (*)(int count, void* dests);
    using CopyDestInfo = void* (*)(void* http, void* dest);
    using FreeDestInfo = void (*)(void* info);
    using FindDestSupported = void* (*)(void* http, void* dest, void* info, const char* option);
    using LocalizeDestValue = const char* (*)(void* http, void* dest, void* info, const char* option,
                                              const char* value);
    using GetCount = int (*)(void* attribute);
    using GetString = const char* (*)(void* attribute, int element, const char** language);

    GetNamedDest getNamedDest = nullptr;
    FreeDests freeDests = nullptr;
    CopyDestInfo copyDestInfo = nullptr;
    FreeDestInfo freeDestInfo = nullptr;
    FindDestSupported findDestSupported = nullptr;
    LocalizeDestValue localizeDestValue = nullptr;
    GetCount getCount = nullptr;
    GetString getString = nullptr;

    // All or nothing, so QueryInputSlots can call each pointer without testing it.
    bool Complete() const {
        return getNamedDest && freeDests && copyDestInfo && freeDestInfo && findDestSupported && localizeDestValue &&
               getCount && getString;
    }
};

// A symbol the library lacks leaves the slot null for Complete to find. The cast checks nothing,
// so each alias above has to match the C function's real signature.
template <class F>
void Bind(void* library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(library, name));
}

const CupsCalls* Cups() {
    // The initializer runs once, even with several threads, and its outcome is kept for the life
    // of the process, failure included. The library is never closed, because the pointers lead
    // into it.
    static const CupsCalls* calls = [] () -> const CupsCalls* {
        void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        // Static because its address outlives the lambda.
        static CupsCalls c;
        Bind(library, "cupsGetNamedDest", c.getNamedDest);
        Bind(library, "cupsFreeDests", c.freeDests);
        Bind(library, "cupsCopyDestInfo", c.copyDestInfo);
        Bind(library, "cupsFreeDestInfo", c.freeDestInfo);
        Bind(library, "cupsFindDestSupported", c.findDestSupported);
        Bind(library, "cupsLocalizeDestValue", c.localizeDestValue);
        Bind(library, "ippGetCount", c.getCount);
        Bind(library, "ippGetString", c.getString);
        return c.Complete() ? &c : nullptr;
    }();
    return calls;
}

std::string FromUtf8(const char* text) { return text ? rtl::FromQString(QString::fromUtf8(text)) : std::string(); }

// The slotList of a CUPS queue ("queue" or "queue/instance").
std::optional<std::vector<InputSlot>> QueryInputSlots(const std::string& printerName) {
    const CupsCalls* cups = Cups();
    // A workstation without the library counts as having no bins, not as a failed read.
    if (!cups) return std::vector<InputSlot>{};
    const QByteArray full = rtl::ToQString(printerName).toUtf8();
    // "Office/draft" is split into queue "Office" and instance "draft"; without a slash the whole
    // name is the queue and the instance is passed as null.
    const qsizetype slash = full.indexOf('/');
    const QByteArray queue = slash < 0 ? full : full.left(slash);
    const QByteArray instance = slash < 0 ? QByteArray() : full.mid(slash + 1);
    if (queue.isEmpty()) return std::vector<InputSlot>{};

    void* dest = cups->getNamedDest(nullptr, queue.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) return std::vector<InputSlot>{};  // no such printer
    std::optional<std::vector<InputSlot>> result;
    if (void* info = cups->copyDestInfo(nullptr, dest)) {
        // From here on the queue has answered, so even an empty list is a result. Without the info
        // the value stays unset and the caller sees a failed read.
        result.emplace();
        // The attribute belongs to info and is not freed on its own; its strings are copied into
        // slots before info goes.
        if (void* supported = cups->findDestSupported(nullptr, dest, info, "media-source")) {
            const int count = cups->getCount(supported);
            for (int i = 0; i < count; ++i) {
                const char* keyword = cups->getString(supported, i, nullptr);
                if (!keyword || !*keyword) continue;
                InputSlot slot{FromUtf8(keyword), FromUtf8(cups->localizeDestValue(nullptr, dest, info, "media-source", keyword))};
                if (slot.name.empty()) slot.name = slot.keyword;
                result->push_back(std::move(slot));
            }
        }
        cups->freeDestInfo(info);
    }
    cups->freeDests(1, dest);
    return result;
}

}  // namespace

// Slots listed as "tray-2", "manual", "tray-1" become manual 1, tray-1 2 and tray-2 3. The sort is
// stable so that of two slots with one keyword the first listed survives, with its name.
std::vector<PaperBin> NumberPaperBins(std::vector<InputSlot> slotList) {
    std::stable_sort(slotList.begin(), slotList.end(),
                     [](const InputSlot& a, const InputSlot& b) { return a.keyword < b.keyword; });
    // unique removes only neighbours, so it depends on the sort before it.
    slotList.erase(std::unique(slotList.begin(), slotList.end(),
                            [](const InputSlot& a, const InputSlot& b) { return a.keyword == b.keyword; }),
                slotList.end());
    std::vector<PaperBin> bins;
    bins.reserve(slotList.size());
    for (InputSlot& slot : slotList) {
        const int number = static_cast<int>(bins.size()) + 1;
        bins.push_back(PaperBin{std::move(slot.name), number, std::move(slot.keyword)});
    }
    return bins;
}

std::optional<std::vector<PaperBin>> PaperBins(const std::string& printerName) {
    std::optional<std::vector<InputSlot>> slotList;
    {
        // The lock covers just the lookup and is released before CUPS is asked, which may take a
        // while.
        std::lock_guard lock(OverrideMutex());
        if (TestSlots()) {
            const auto it = TestSlots()->find(printerName);
            if (it == TestSlots()->end()) return std::vector<PaperBin>{};
            slotList = it->second;
            if (!slotList) return std::nullopt;
        }
    }
    // Reached without slots only when no test map is set; the cases of a map have returned or
    // filled slotList.
    if (!slotList) {
        slotList = QueryInputSlots(printerName);
        if (!slotList) return std::nullopt;
    }
    return NumberPaperBins(std::move(*slotList));
}

void SetInputSlotsForTest(std::optional<SlotMap> slotList) {
    // Replaces the whole map; nothing is merged with an earlier one.
    std::lock_guard lock(OverrideMutex());
    TestSlots() = std::move(slotList);
}

}  // namespace print
