// The employee and rate records against their layouts: the bytes a field lands in, the
// active flag's one character, and rates kept in whole hundredths.
#include "tables/EmpRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(EmpRecordsTest, TheActiveFlagIsTheFirstCharacterOfUnassignedOnly) {
    TEmpRec e;
    ASSERT_EQ(e.Bytes().size(), 74u);
    EXPECT_TRUE(e.Active());
    e.SetText(EmpFields().unassigned, " XYZ  ");
    e.SetActive(false);
    EXPECT_EQ(e.Bytes().substr(68, 6), "NXYZ  ");
    EXPECT_FALSE(e.Active());
    e.SetActive(true);
    EXPECT_EQ(e.Bytes().substr(68, 6), " XYZ  ");
    e.SetText(EmpFields().code, "AB");
    e.SetText(EmpFields().lastName, "Smith");
    EXPECT_EQ(e.Bytes().substr(4, 4), "AB  ");
    EXPECT_EQ(e.Code(), "AB  ");
    EXPECT_EQ(e.LastName(), "Smith");
}

TEST(EmpRecordsTest, ARateIsWholeHundredthsInItsPackedField) {
    TEmpRateRec r;
    ASSERT_EQ(r.Bytes().size(), 24u);
    EXPECT_EQ(r.Rate(), 0);
    ASSERT_TRUE(r.SetRate(12550));
    EXPECT_EQ(r.Bytes().substr(10, 5), std::string("\x00\x00\x12\x55\x0F", 5));
    EXPECT_EQ(r.Rate(), 12550);
    EXPECT_FALSE(r.SetRate(100000000000LL));  // 9 digits is all five bytes hold
    EXPECT_EQ(r.Rate(), 12550);
    EXPECT_EQ(PaddedEmpCode(" ab"), "ab  ");
    EXPECT_EQ(PaddedEmpCode("ABCDE"), "ABCD");
}

}  // namespace
