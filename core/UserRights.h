#pragma once
// The user's rights on their way from the registry's "Vel" values into the four arrays of
// flags every menu item and maintained table tests. Each loader reads its group, checks
// it against its check value and expands its bit-weighted numbers.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/QvGlobals.h"

// The user's values under HostKey, in the order the login writes them and the exit
// clears them.
extern const std::array<std::string, 19> VelValueNames;
using VelValues = std::array<std::string, 19>;  // by VelValueNames
// The damaged-data code of the group a Vel value belongs to: the code of the loader
// that reads it ("11" to "16").
std::string VelGroupCode(std::size_t valueIndex);

bool ReadVelValue(const std::string& name, std::string& value);
void ShowSecDataError(const std::string& code);

// Where a loader takes the values from: the registry unless told otherwise. The login
// hands them the values of the record it has just checked, so that the rights in force
// are that record's, whatever the registry holds by then.
using VelReader = std::function<bool(const std::string& name, std::string& value)>;
// The values as `values` holds them.
VelReader VelReaderOf(const VelValues& values);

bool LoadFirstScreenRights(const VelReader& read = ReadVelValue);
bool LoadFileRights(const VelReader& read = ReadVelValue);
bool LoadSpecFuncRights(const VelReader& read = ReadVelValue);
bool LoadReportRights(const VelReader& read = ReadVelValue);
bool LoadEmpInputCodes(const VelReader& read = ReadVelValue);
bool LoadEmpAlterCodes(const VelReader& read = ReadVelValue);

// Reads every Vel value back from the registry; the code of the first group whose value
// cannot be read or differs from `written` in any byte, or empty when all are as written.
std::string VelReadBackDiffers(const VelValues& written);

// The expansions. A number outside its group's bits is damaged data: false, and the
// group's flags all refuse.
bool DecodeFirstScreenRights(double value);
bool DecodeFileRights(const double (&files)[6]);
bool DecodeSpecFuncRights(double value);
bool DecodeReportRights(double rep1, double rep2);

// Whether a flag grants its right: only "Y" does. "N", "H", "D", an empty flag (nobody
// has logged in) and anything else refuse.
bool RightGranted(std::string_view flag);
// The test of a menu item or a maintained table: true when the right is refused. With
// the security module off for the run nothing is refused; otherwise only a flag that
// grants lets the user in, and an entry outside the array refuses.
template <std::size_t N>
bool RightRefused(const std::array<std::string, N>& flags, int entry) {
    if (ModuleFlags[ModSecurity] != 1) return false;
    return entry < 1 || static_cast<std::size_t>(entry) >= N || !RightGranted(flags[static_cast<std::size_t>(entry)]);
}

// Every flag of the four arrays refuses and the employee pieces are empty: the state a
// failed login leaves, whatever step it failed at.
void RefuseAllRights();
// Writes "-1" to every Vel value without a message of its own; false when any write
// failed. A login that wrote a user's values and then failed takes them back with it.
bool BlankVelValues();
