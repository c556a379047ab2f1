#pragma once
// The small firm the employee and rate lists are printed from, and the print globals of
// a run to a text file, shared by the lists' tests and the form's.
//
// Eight active employees and C3, who is not active. Every active employee holds rate
// code P (C3 too); A1 and B2 hold AB; A1 alone holds C1 to C7, so that A1 has nine
// rates; Z is held by C3 alone.
#include <filesystem>
#include <string>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "testsupport/DataFolder.h"

namespace emplisttest {

inline testsupport::Row Emp(const std::string& code, const std::string& first, const std::string& last,
                            const std::string& hired, const std::string& budget, const std::string& hours,
                            bool active = true) {
    return {{"Employee Code", code},          {"Employee First Name", first}, {"Employee Last Name", last},
            {"Employee Dept", "D1"},          {"Employee Class", "M1"},       {"String Hire Date", hired},
            {"Budget $", budget},             {"Budget Hours", hours},        {"Unassigned", active ? "" : "N"}};
}

inline testsupport::Row Rate(const std::string& emp, const std::string& code, const std::string& rate) {
    return {{"EmpCode", emp}, {"RateCode", code}, {"Rate", rate}};
}

inline void FillFirm(const testsupport::DataFolder& data) {
    data.Employees({Emp("A1", "John", "Smith", "440315", "1500", "200"),
                    Emp("B2", "Mary", "Adams", "100301", "0", "120"),
                    Emp("C3", "Old", "Timer", "050101", "0", "0", false),
                    Emp("D4", "", "Jones", "300101", "250", "0"),
                    Emp("E5", "Eve", "Brown", "420601", "0", "0"),
                    Emp("F6", "Frank", "Clark", "420602", "0", "0"),
                    Emp("G7", "Gina", "Davis", "420603", "0", "0"),
                    Emp("H8", "Hal", "Evans", "420604", "0", "0"),
                    Emp("J9", "Ivy", "Ford", "420605", "0", "0")});
    testsupport::Rows rates = {Rate("A1", "P", "125"),   Rate("B2", "P", "12.5"), Rate("C3", "P", "40"),
                               Rate("D4", "P", "100"),   Rate("E5", "P", "90"),   Rate("F6", "P", "80"),
                               Rate("G7", "P", "75.25"), Rate("H8", "P", "60"),   Rate("J9", "P", "50"),
                               Rate("A1", "AB", "150"),  Rate("B2", "AB", "140"), Rate("C3", "Z", "30")};
    for (int i = 1; i <= 7; ++i) rates.push_back(Rate("A1", "C" + std::to_string(i), std::to_string(10 * i)));
    data.Rates(rates);
}

inline std::filesystem::path Golden(const std::string& name) {
    return std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden" / name;
}

// Printing Choices' answer for a text file.
inline void ChooseFile(const std::string& fullName, const std::string& pageLength = "66") {
    PrintDest = 100;
    PrintToScreen = 0;
    PrinterName = "Front Desk";
    PrinterNumCode = "10";
    PrintFullName = fullName;
    PrintFileName = fullName.substr(fullName.find_last_of('\\') + 1);
    PrintFilePath = fullName.substr(0, fullName.find_last_of('\\'));
    PrintSizeCode = "C";
    PrintPageLen = pageLength;
}

// Printing Choices' answer for the screen.
inline void ChooseScreen() {
    ChooseFile(ScreenFullName);
    PrintToScreen = 1;
    PrintTimeName = "1234";
}

}  // namespace emplisttest
