#pragma once
// What the exit (and the option items that must run alone) check and clear: the suite's
// programs still running on the workstation, and the user's security values that the
// sibling programs read from the registry.
#include <string>

// True when at least one program of RunningProgramList runs; their labels, each with a
// carriage return, are then in RunningPrograms. Always false with the first parameter
// "*". The caller's name ("Exit", "Erase", "BakRes", "NewDate") keeps the check silent.
bool AreOthersLoaded(const std::string& caller);

inline const std::string ClearedSecurityValue = "-1";

// Writes "-1" to each of the user's 19 security values (VelValueNames of
// core/UserRights.h, in their order); the result of the last write.
bool BlankSecurityFromReg();
