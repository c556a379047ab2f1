#pragma once
// Registered window messages and global atoms, shared by every process of the
// workstation (tables under $QUORVANT_HOME/run/bus, see Store.h).
//
// Names are Windows-1252 bytes of 1 to 255 characters and compare without regard to
// case; a name keeps the spelling it was first given.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bus {

using UINT = std::uint32_t;
using ATOM = std::uint16_t;

// Registered messages and string atoms take the numbers 0xC000 to 0xFFFF.
inline constexpr UINT kFirstRegisteredMessage = 0xC000;
inline constexpr ATOM MAXINTATOM = 0xC000;

// The same number for the same name in every process, for as long as the workstation's
// run folder lives. 0 for an empty or too long name, a full table, or a bus that cannot
// be reached.
UINT RegisterWindowMessage(std::string_view name);

// Adds a reference to the atom of this name, making it when it is new. "#123" is the
// integer atom 123 (1 to 0xBFFF), which needs no table. 0 on failure.
ATOM GlobalAddAtom(std::string_view name);
// The atom of a name, or 0.
ATOM GlobalFindAtom(std::string_view name);
// Takes one reference away; the atom is gone when none is left. 0 on success (also for
// an integer atom), the atom itself when there is no such atom.
ATOM GlobalDeleteAtom(ATOM atom);
// The name of an atom; nothing when there is no such atom. An integer atom names
// itself ("#123").
std::optional<std::string> GlobalGetAtomName(ATOM atom);

}  // namespace bus
