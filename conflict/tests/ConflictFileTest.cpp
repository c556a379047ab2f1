/*
 * Tests what happens to a conflict entry and to a relationship code between typing and storing.
 * Entries go through the rules while still in insert state and are posted only if nothing refuses
 * them, so the tests check the result code, the texts shown and the raw records. Answers to a
 * question must be queued before the entry that raises it.
 */
#include <gtest/gtest.h>

#include "conflict/ConflictFile.h"
#include "conflict/ConflictText.h"
#include "conflict/tests/ConflictKit.h"
#include "platform/ui/Seam.h"

namespace conflicttest {
namespace {

using conflict::TEntryRefusal;

class ConflictEntryTest : public ConflictTest {
protected:
    // Types a new entry into ConflictTB and runs the rules on it.
    TEntryRefusal Enter(const std::string& client, const std::string& matter, const std::string& last,
                        const std::string& first) {
        // The rules get a second table on the conflict file for their look-up, so the first can
        // stay on the new, unsaved entry.
        titan::TTable& t = dm->ConflictTB;
        if (!t.Active()) dm->OpenTable(t);
        dm->OpenTable(dm->Conflict2TB);
        t.Append();
        t.FieldByName("Client").SetAsString(client);
        t.FieldByName("Matter").SetAsString(matter);
        t.FieldByName("LastNameAsEntered").SetAsString(last);
        t.FieldByName("FirstName").SetAsString(first);
        const TEntryRefusal r = conflict::ConflictEntryRules(t, dm->Conflict2TB, true);
        // A refused entry is cancelled, so nothing of it is stored and the next call can append
        // afresh.
        if (r == TEntryRefusal::None) t.Post(); else t.Cancel();
        return r;
    }
};

TEST_F(ConflictEntryTest, StoresTheNormalForms) {
    // The client is put in capitals and to the left, the matter to the right, and outer blanks go.
    // The last name is kept three ways: in capitals, as typed, and as consonants, where VAN DYKE
    // loses its blank, vowels and Y to give VNDK.
    ASSERT_EQ(Enter("  abc", "12", " Van Dyke", " Jan "), TEntryRefusal::None);
    const std::vector<std::string> records = data->Records("Conflict.lc");
    ASSERT_EQ(records.size(), 1u);
    const std::string& r = records[0];
    EXPECT_EQ(r.substr(4, 7), "ABC    ");
    EXPECT_EQ(r.substr(11, 7), "     12");
    EXPECT_EQ(r.substr(18, 30), conflict::LeftIn("VAN DYKE", 30));
    EXPECT_EQ(r.substr(48, 30), conflict::LeftIn("Van Dyke", 30));
    EXPECT_EQ(r.substr(78, 25), conflict::LeftIn("VNDK", 25));
    EXPECT_EQ(r.substr(103, 20), conflict::LeftIn("Jan", 20));
}

TEST_F(ConflictEntryTest, BlankClientOrLastNameIsRefused) {
    EXPECT_EQ(Enter(" ", "", "Smith", ""), TEntryRefusal::NoClient);
    EXPECT_EQ(Enter("ABC", "", "  ", ""), TEntryRefusal::NoLastName);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"You must enter a client code", "You must enter a last name"}));
    EXPECT_TRUE(data->Records("Conflict.lc").empty());
}

// Several entries share the key of client, matter and last name; the question looks
// at each of them, not only at the first one found.
TEST_F(ConflictEntryTest, DuplicateQuestionLooksAtEveryEntryOfTheKey) {
    Conflict("ABC", "1", "Smith", "Ann");
    Conflict("ABC", "1", "Smith", "Bob");
    // Bob is the second entry under the key, so stopping at Ann would miss him. The match ignores
    // the case of the last name, while the question shows it as typed.
    ui->PushAnswer(ui::mrNo);
    EXPECT_EQ(Enter("ABC", "1", "smith", "Bob"), TEntryRefusal::Declined);
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_EQ(ui->Texts()[0],
              "You have an entry in ABC-1 with this first and last name\rBob smith\rDo you wish to add another?");
    // Yes lets the duplicate through, which makes three records.
    ui->PushAnswer(ui::mrYes);
    EXPECT_EQ(Enter("ABC", "1", "SMITH", "Ann"), TEntryRefusal::None);
    EXPECT_EQ(data->Records("Conflict.lc").size(), 3u);
}

TEST_F(ConflictEntryTest, NoQuestionForAnotherMatterOrFirstName) {
    Conflict("ABC", "1", "Smith", "Ann");
    Conflict("ABC", "", "Jones", "Ann");
    // None of these three may ask, and no answer is queued for them. "Anne" shows that first names
    // are compared whole, not by their beginning.
    EXPECT_EQ(Enter("ABC", "2", "Smith", "Ann"), TEntryRefusal::None);  // another matter
    EXPECT_EQ(Enter("ABC", "1", "Smith", "Anne"), TEntryRefusal::None);  // another first name
    EXPECT_EQ(Enter("ABC", "1", "Jones", "Ann"), TEntryRefusal::None);  // Jones is a client-level entry
    EXPECT_TRUE(ui->Texts().empty());
    // A blank matter is a value of its own: the new entry without a matter meets the stored Jones
    // without one, and only now is the question expected.
    ui->PushAnswer(ui::mrYes);
    EXPECT_EQ(Enter("ABC", "", "Jones", "Ann"), TEntryRefusal::None);  // client-level entries only
}

TEST_F(ConflictEntryTest, RelationshipCodesKeepTheirCase) {
    dm->OpenTable(dm->RelatTB);
    dm->RelatTB.SetIndexName("1");
    conflict::TRelationships relat(dm->RelatTB);
    EXPECT_TRUE(relat.AddToRelFile("ab", "Adverse party"));
    // A blank code is accepted without an error but not stored, which the record count below
    // confirms.
    EXPECT_TRUE(relat.AddToRelFile(" ", "nothing"));
    const std::vector<std::string> records = data->Records("Relat.lc");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].substr(4, 5), "ab   ");
    EXPECT_EQ(relat.GetRelatDesc("ab"), "Adverse party");
    EXPECT_EQ(relat.GetRelatDesc("AB"), "");
    // A code that exists already changes nothing; the box only when not quiet.
    relat.DupQuiet = true;
    EXPECT_TRUE(relat.AddToRelFile("ab", "Other"));
    EXPECT_TRUE(ui->Texts().empty());
    relat.DupQuiet = false;
    // The call succeeds in both modes, and the description stored first is kept; "Other" is never
    // written.
    EXPECT_TRUE(relat.AddToRelFile("ab", "Other"));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"ab already exists."});
    EXPECT_EQ(data->Records("Relat.lc").size(), 1u);
    EXPECT_EQ(relat.GetRelatDesc("ab"), "Adverse party");
}

}  // namespace
}  // namespace conflicttest
