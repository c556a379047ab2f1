#pragma once
// The user's rights on their way from the registry's "Vel" values into the four arrays of
// flags every menu item and maintained table tests. Each loader reads its group, checks
// it against its check value and expands its bit-weighted numbers.
#include <array>
#include <string>

// The user's values under HostKey, in the order the login writes them and the exit
// clears them.
extern const std::array<std::string, 19> VelValueNames;

bool ReadVelValue(const std::string& name, std::string& value);
void ShowSecDataError(const std::string& code);

bool LoadFirstScreenRights();
bool LoadFileRights();
bool LoadSpecFuncRights();
bool LoadReportRights();
bool LoadEmpInputCodes();
bool LoadEmpAlterCodes();

// The expansions. A number outside its group's bits is damaged data: false, and the
// group's flags all refuse.
bool DecodeFirstScreenRights(double value);
bool DecodeFileRights(const double (&files)[6]);
bool DecodeSpecFuncRights(double value);
bool DecodeReportRights(double rep1, double rep2);

// Every flag of the four arrays refuses and the employee pieces are empty: the state a
// failed login leaves, whatever step it failed at.
void RefuseAllRights();
// Writes "-1" to every Vel value without a message of its own; false when any write
// failed. A login that wrote a user's values and then failed takes them back with it.
bool BlankVelValues();
