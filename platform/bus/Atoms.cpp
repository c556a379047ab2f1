/*
 * Hands out numbers for names that all processes of the workstation share, from two line-based
 * tables in which a line's position is the number: the first line stands for 0xC000. A change
 * takes the table lock, reads the whole table, edits it in memory and writes it back whole, while
 * plain lookups read without the lock. Message names are only ever appended; atoms carry a
 * reference count, and their slots are freed and used again. Names of the form "#123" are settled
 * by arithmetic before any table is touched.
 */
#include "platform/bus/Atoms.h"

#include <cstdlib>
#include <vector>

#include "platform/bus/Store.h"

namespace bus {

namespace {

namespace stdfs = std::filesystem;
using detail::Escape;
using detail::SameName;
using detail::Unescape;

constexpr std::size_t kMaxName = 255;
// 16384 slots: the last index, 16383, gives 0xFFFF, the highest number an ATOM can hold.
constexpr std::size_t kTableSize = 0x10000 - 0xC000;

stdfs::path MessageTable() { return detail::BusFolder() / "messages"; }
stdfs::path AtomTable() { return detail::BusFolder() / "atoms"; }

bool UsableName(std::string_view name) { return !name.empty() && name.size() <= kMaxName; }

// "#123": the integer atom 123; 0 when the name is not of that form. "#0" and numbers
// from 0xC000 on are invalid (-1).
int IntegerAtom(std::string_view name) {
    if (name.size() < 2 || name[0] != '#') return 0;
    long value = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        // Tested after each digit, so that a long run of digits ends here before value can
        // overflow. "#49151" passes; "#49152" is 0xC000 and does not.
        if (value >= MAXINTATOM) return -1;
    }
    return value == 0 ? -1 : static_cast<int>(value);
}

struct AtomEntry {
    bool used = false;
    unsigned long count = 0;
    std::string name;
};

// Gives one entry for each line, even a free or malformed one, because an entry's index is its
// atom's number. Only the first blank separates, so "2 My Atom" is count 2 and name "My Atom".
std::vector<AtomEntry> ParseAtoms(const std::vector<std::string>& lines) {
    std::vector<AtomEntry> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) {
        AtomEntry e;
        const std::size_t blank = line.find(' ');
        if (line != "-" && blank != std::string::npos) {
            e.count = std::strtoul(line.substr(0, blank).c_str(), nullptr, 10);
            e.name = Unescape(line.substr(blank + 1));
            e.used = e.count > 0 && !e.name.empty();
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Call with the table lock held, on entries read under that same lock; otherwise another process's
// change is lost. Free slots between used ones stay as "-", so that later atoms keep their
// numbers.
bool WriteAtoms(const std::vector<AtomEntry>& atoms) {
    std::vector<std::string> lines;
    lines.reserve(atoms.size());
    for (const AtomEntry& e : atoms)
        lines.push_back(e.used ? std::to_string(e.count) + " " + Escape(e.name) : std::string("-"));
    // A table that ends in free slots is cut back, so that it does not grow for ever.
    while (!lines.empty() && lines.back() == "-") lines.pop_back();
    return detail::WriteLines(AtomTable(), lines);
}

std::optional<std::size_t> FindAtom(const std::vector<AtomEntry>& atoms, std::string_view name) {
    for (std::size_t i = 0; i < atoms.size(); ++i)
        if (atoms[i].used && SameName(atoms[i].name, name)) return i;
    return std::nullopt;
}

// The index must be below kTableSize: 16384 would give 0x10000, which the 16-bit cast turns into
// 0.
ATOM AtomOfIndex(std::size_t i) { return static_cast<ATOM>(MAXINTATOM + i); }

}  // namespace

UINT RegisterWindowMessage(std::string_view name) {
    if (!UsableName(name)) return 0;
    auto find = [&](const std::vector<std::string>& lines) -> UINT {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (SameName(Unescape(lines[i]), name)) return kFirstRegisteredMessage + static_cast<UINT>(i);
        return 0;
    };
    // Readers without the lock check the folders too: a table in a folder that is not
    // ours says nothing.
    if (!detail::EnsureFolders()) return 0;
    // The common case, a name already registered, needs no lock. A failed read is not final here:
    // it is tried again under the lock.
    if (auto lines = detail::ReadLines(MessageTable()))
        if (const UINT known = find(*lines)) return known;

    detail::TableLock lock;
    if (!lock.Held()) return 0;
    // Read again, since another process may have appended names before the lock was ours; writing
    // back the earlier lines would drop them.
    std::optional<std::vector<std::string>> lines = detail::ReadLines(MessageTable());
    if (!lines) return 0;
    if (const UINT known = find(*lines)) return known;  // registered meanwhile
    if (lines->size() >= kTableSize) return 0;
    lines->push_back(Escape(name));
    if (!detail::WriteLines(MessageTable(), *lines)) return 0;
    // The new name is the last line: the third name registered gets 0xC002.
    return kFirstRegisteredMessage + static_cast<UINT>(lines->size() - 1);
}

ATOM GlobalAddAtom(std::string_view name) {
    if (const int integer = IntegerAtom(name)) return integer > 0 ? static_cast<ATOM>(integer) : 0;
    if (!UsableName(name)) return 0;
    detail::TableLock lock;
    if (!lock.Held()) return 0;
    const std::optional<std::vector<std::string>> lines = detail::ReadLines(AtomTable());
    if (!lines) return 0;
    std::vector<AtomEntry> atoms = ParseAtoms(*lines);
    std::size_t index;
    if (const std::optional<std::size_t> found = FindAtom(atoms, name)) {
        index = *found;
        ++atoms[index].count;
    } else {
        // The lowest free slot is taken first, so the number of a deleted atom can come back under
        // another name.
        index = 0;
        while (index < atoms.size() && atoms[index].used) ++index;
        if (index >= kTableSize) return 0;
        if (index == atoms.size()) atoms.emplace_back();
        atoms[index] = AtomEntry{true, 1, std::string(name)};
    }
    // The atom counts only once it is written; when that fails, the changed copy is discarded and
    // 0 returned.
    return WriteAtoms(atoms) ? AtomOfIndex(index) : 0;
}

ATOM GlobalFindAtom(std::string_view name) {
    if (const int integer = IntegerAtom(name)) return integer > 0 ? static_cast<ATOM>(integer) : 0;
    if (!UsableName(name) || !detail::EnsureFolders()) return 0;
    const std::optional<std::vector<std::string>> lines = detail::ReadLines(AtomTable());
    if (!lines) return 0;
    // Leaves the reference count alone, so the atom may go as soon as its other users delete it.
    const std::optional<std::size_t> found = FindAtom(ParseAtoms(*lines), name);
    return found ? AtomOfIndex(*found) : 0;
}

ATOM GlobalDeleteAtom(ATOM atom) {
    if (atom < MAXINTATOM) return 0;
    detail::TableLock lock;
    if (!lock.Held()) return atom;
    const std::optional<std::vector<std::string>> lines = detail::ReadLines(AtomTable());
    if (!lines) return atom;
    std::vector<AtomEntry> atoms = ParseAtoms(*lines);
    const std::size_t index = atom - MAXINTATOM;
    if (index >= atoms.size() || !atoms[index].used) return atom;
    // With a count of 2 the atom stays with 1; with 1 its slot is emptied but not erased, as
    // erasing would renumber every atom behind it.
    if (--atoms[index].count == 0) atoms[index] = AtomEntry{};
    return WriteAtoms(atoms) ? 0 : atom;
}

std::optional<std::string> GlobalGetAtomName(ATOM atom) {
    if (atom == 0) return std::nullopt;
    if (atom < MAXINTATOM) return "#" + std::to_string(atom);
    if (!detail::EnsureFolders()) return std::nullopt;
    const std::optional<std::vector<std::string>> lines = detail::ReadLines(AtomTable());
    if (!lines) return std::nullopt;
    const std::size_t index = atom - MAXINTATOM;
    if (index >= lines->size()) return std::nullopt;
    // Only the atom's own line is parsed, so one[0] always exists.
    const std::vector<AtomEntry> one = ParseAtoms({(*lines)[index]});
    if (!one[0].used) return std::nullopt;
    return one[0].name;
}

}  // namespace bus
