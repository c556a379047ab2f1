/*
 * Turns the bytes of employee and rate records into typed values and back. Each field's place is
 * looked up by name in the layout definitions on first use and then kept in a function-local
 * static, which the accessors share. A record is built from the bytes handed in, or from the blank
 * record of its layout when there are none.
 */
#include "tables/EmpRecords.h"

#include "platform/rtl/SysUtils.h"

namespace {

// Built once, on the first call. The constructor copies it, so changing a new record leaves this
// shared blank as it was.
const std::string& BlankEmp() {
    static const std::string bytes = billing::LayoutDefinition("EMP").Blank();
    return bytes;
}

const std::string& BlankEmpRate() {
    static const std::string bytes = billing::LayoutDefinition("EMPRATES").Blank();
    return bytes;
}

}  // namespace

const EmpLayout& EmpFields() {
    static const EmpLayout layout = [] {
        const billing::LayoutDefinition d("EMP");
        EmpLayout l;
        l.code = d("Employee Code");
        l.capLastName = d("CAP Last Name");
        l.firstName = d("Employee First Name");
        l.lastName = d("Employee Last Name");
        l.dept = d("Employee Dept");
        l.empClass = d("Employee Class");
        l.stringHireDate = d("String Hire Date");
        l.budget = d("Budget $");
        l.budgetHours = d("Budget Hours");
        l.btrieveHireDate = d("Btrieve Hire Date");
        l.unassigned = d("Unassigned");
        l.length = d.Length();
        return l;
    }();
    return layout;
}

const EmpRateLayout& EmpRateFields() {
    static const EmpRateLayout layout = [] {
        const billing::LayoutDefinition d("EMPRATES");
        EmpRateLayout l;
        l.empCode = d("EmpCode");
        l.rateCode = d("RateCode");
        l.rate = d("Rate");
        l.unassigned = d("UnAssigned");
        l.length = d.Length();
        return l;
    }();
    return layout;
}

TEmpRec::TEmpRec(std::string bytes)
    : TRecordBytes(bytes.empty() ? BlankEmp() : std::move(bytes), EmpFields().length) {}

std::string TEmpRec::Code() const { return Text(EmpFields().code); }
std::string TEmpRec::FirstName() const { return rtl::Trim(Text(EmpFields().firstName)); }
std::string TEmpRec::LastName() const { return rtl::Trim(Text(EmpFields().lastName)); }
bool TEmpRec::Active() const { return Bytes()[EmpFields().unassigned.offset] != 'N'; }

// Only the first character of the field is replaced. The rest is read and written back unchanged,
// so whatever else it holds survives a change of the flag.
void TEmpRec::SetActive(bool active) {
    std::string flags = Text(EmpFields().unassigned);
    flags[0] = active ? ' ' : 'N';
    SetText(EmpFields().unassigned, flags);
}

TEmpRateRec::TEmpRateRec(std::string bytes)
    : TRecordBytes(bytes.empty() ? BlankEmpRate() : std::move(bytes), EmpRateFields().length) {}

std::string TEmpRateRec::EmpCode() const { return Text(EmpRateFields().empCode); }
std::string TEmpRateRec::RateCode() const { return Text(EmpRateFields().rateCode); }
billing::Hundredths TEmpRateRec::Rate() const { return Scaled(EmpRateFields().rate); }
bool TEmpRateRec::SetRate(billing::Hundredths rate) { return SetScaled(EmpRateFields().rate, rate); }

// Leading blanks go before the cut to four, so " AB" gives "AB  " and "ABCDE" gives "ABCD". Case
// is kept, and an empty code gives four blanks.
std::string PaddedEmpCode(std::string_view code) {
    std::string padded = rtl::TrimLeft(code).substr(0, 4);
    padded.resize(4, ' ');
    return padded;
}
