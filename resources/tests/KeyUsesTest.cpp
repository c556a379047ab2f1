// What the callers rely on in each file's keys, one test per file: a data folder made
// from the templates, a few records laid out by the resources, then the searches the
// callers make. Key texts are built as the callers build them and handed over in a
// buffer of zero bytes, so an equal search matches only a text of the key's length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/keys/RecordImage.h"
#include "resources/tests/TemplateKit.h"
#include "testsupport/TempMachine.h"

namespace {

using namespace templatetest;
using testsupport::DataFolder;
using testsupport::Rj;
using testsupport::Row;

// Blank-pads on the right and leaves a longer text uncut. The comparison comes before the
// subtraction because the sizes are unsigned: 4 - 6 would wrap to a huge count.
std::string Pad(const std::string& s, size_t width) { return s + std::string(width > s.size() ? width - s.size() : 0, ' '); }

// Runs the uses in order on the same open file, so a record inserted by one use is there for the
// next. The expected list names the records from the one found onward; the walk does not stop
// where the searched value ends. "<end>" is listed where the walk must run out of records, and a
// list without it checks only the beginning. Status 4 means the key was not found, status 5 that
// it already exists.
void Check(Fixture& f, const std::vector<Use>& uses) {
    for (const Use& u : uses) EXPECT_EQ(f.Run(u), u.expect) << u.what;
}

// Gives each test its own machine and a new data folder. The machine is declared first because the
// folder is made from it; it is also destroyed last, after the folder object.
class KeyUses : public ::testing::Test {
protected:
    testsupport::TempMachine machine;
    DataFolder data{machine.DataFolder()};
};

// Key 1 is the exact code and key 3 the last name followed by the first name, without regard to
// case. SMITH Anna and smith Bob therefore tie on the last name, and Anna comes first although Bob
// was added earlier.
TEST_F(KeyUses, Clients) {
    Fixture f(data, "Yclient.lf", "YCLIENT");
    const auto client = [](const char* code, const char* last, const char* first) {
        return Row{{"Client Code", code}, {"Client Last Name", last}, {"Client First Name", first}};
    };
    // The records go in out of code order and out of name order, so a file that merely kept the
    // order of insertion would fail.
    f.Add("smithb", client("SMITHB", "smith", "Bob"));
    f.Add("adams", client("ADAMS", "Adams", "Carl"));
    f.Add("smith", client("SMITH", "SMITH", "Anna"));
    f.Add("jones", client("JONES", "jones", "Dee"));
    Check(f, {
        {"a code is found with exactly its 7 bytes", OpGetEqual, 1, "SMITH  ", {"smith"}},
        {"a code without its blanks is another key", OpGetEqual, 1, "SMITH", {"status 4"}},
        {"codes in order", OpGetFirst, 1, "", {"adams", "jones", "smith", "smithb", "<end>"}},
        {"names ignore case: \"smith\" finds SMITH", OpGetGreaterOrEqual, 3, "smith", {"smith", "smithb", "<end>"}},
        {"names ignore case: \"SMITH\" finds smith", OpGetGreaterOrEqual, 3, "SMITH", {"smith", "smithb"}},
        {"last name, then first name", OpGetFirst, 3, "", {"adams", "jones", "smith", "smithb"}},
        {"one client per code", OpInsert, 0, "", {"status 5"}, client("SMITH", "Other", "")},
        {"names repeat", OpInsert, 0, "", {"ok"}, client("ADAMS2", "Adams", "Carl")},
    });
}

// Suffixes are right-justified in seven characters, which makes byte order agree with numeric
// order: six blanks and a 2 sort before five blanks and 12, because a blank is lower than the
// digit 1. Left-justified, 12 would come before 2.
TEST_F(KeyUses, Cases) {
    Fixture f(data, "Ycase.lf", "YCASE");
    // The suffix is stored in three forms: right-justified, left-justified, and left-justified to
    // seven characters with the client code behind it.
    const auto matter = [](const char* code, const char* suffix, const char* alt = "") {
        const std::string left = suffix;
        return Row{{"Client Code", code},
                   {"Case Suffix", Rj(suffix, 7)},
                   {"Alternate ID", alt},
                   {"LeftJustCaseSuffix", left},
                   {"CaseClient", Pad(left, 7) + code}};
    };
    f.Add("baker1", matter("BAKER", "1", "X-100"));
    f.Add("acme12", matter("ACME", "12"));
    f.Add("acme1", matter("ACME", "1"));
    f.Add("acme2", matter("ACME", "2"));
    f.Add("hill2", matter("HILL", "2"));
    // Key 2 allows repeats and returns them in the order made: suffix 1 gives baker1 before acme1,
    // the reverse of key 1. A search with blanks or zero bytes in place of the suffix lands before
    // the client's first case, since both sort below a right-justified number.
    Check(f, {
        {"one client's cases together, 2 before 12", OpGetFirst, 1, "", {"acme1", "acme2", "acme12", "baker1", "hill2", "<end>"}},
        {"client and a blank suffix reach the first case", OpGetGreaterOrEqual, 1, "ACME   " + std::string(7, ' '), {"acme1"}},
        {"the client code alone reaches the first case", OpGetGreaterOrEqual, 1, "HILL   ", {"hill2", "<end>"}},
        {"a case is found with its 14 bytes", OpGetEqual, 1, "ACME   " + Rj("12", 7), {"acme12"}},
        {"an equal search with the code alone finds nothing", OpGetEqual, 1, "ACME   ", {"status 4"}},
        {"a suffix under several clients: the first made first", OpGetEqual, 2, Rj("1", 7), {"baker1", "acme1"}},
        {"alternate ID, 20 bytes", OpGetEqual, 3, Pad("X-100", 20), {"baker1"}},
        {"a matter typed without its client", OpGetGreaterOrEqual, 5, "12", {"acme12"}},
        {"one case per client and suffix", OpInsert, 0, "", {"status 5"}, matter("ACME", "2")},
    });
}

TEST_F(KeyUses, CaseDescriptions) {
    Fixture f(data, "Cdesc.lf", "CASEDESC");
    const auto line = [](const char* code, const char* suffix, const char* n) {
        return Row{{"ClientCode", code}, {"CaseSuffix", Rj(suffix, 7)}, {"DescNum", n}, {"Descr", "text"}};
    };
    f.Add("acme1-03", line("ACME", "1", "03"));
    f.Add("acme2-02", line("ACME", "2", "02"));
    f.Add("acme1-02", line("ACME", "1", "02"));
    // The walk goes on into acme2-02, the next case; the search does not limit it to the case
    // asked for.
    Check(f, {
        {"a case's lines together in line order", OpGetGreaterOrEqual, 1, "ACME   " + Rj("1", 7), {"acme1-02", "acme1-03", "acme2-02"}},
        {"a line by all three fields", OpGetEqual, 1, "ACME   " + Rj("1", 7) + "03", {"acme1-03"}},
        {"one line per case and number", OpInsert, 0, "", {"status 5"}, line("ACME", "2", "02")},
    });
}

// The address type is the fifteenth byte of a key that allows repeats, so one case can have
// several records of type X. They come back as x1 and x2, in the order made, even though another
// type was added between them.
TEST_F(KeyUses, CaseAddresses) {
    Fixture f(data, "Caseaddr.lf", "CASEADDR");
    const auto address = [](const char* suffix, const char* type) {
        return Row{{"Client Code", "ACME"}, {"Case Suffix", Rj(suffix, 7)}, {"Address Type", type}};
    };
    f.Add("z", address("1", "Z"));
    f.Add("x1", address("1", "X"));
    f.Add("s", address("1", "S"));
    f.Add("x2", address("1", "X"));
    f.Add("other", address("2", "X"));
    // These 14 bytes are only the front part of the key. An equal search with them fails; the type
    // has to be appended.
    const std::string k = "ACME   " + Rj("1", 7);
    Check(f, {
        {"the substitute address, 15 bytes", OpGetEqual, 1, k + "S", {"s"}},
        {"the hidden address", OpGetEqual, 1, k + "Z", {"z"}},
        {"the additional addresses from the first, in the order made", OpGetGreaterOrEqual, 1, k + "X", {"x1", "x2", "z"}},
        {"client and suffix alone are not the key", OpGetEqual, 1, k, {"status 4"}},
        {"any number of additional addresses", OpInsert, 0, "", {"ok"}, address("1", "X")},
    });
}

// Key 1 starts with the dummy case and ends with the receptor, key 2 starts with the receptor. The
// same three rows are thus read from either side of the split.
TEST_F(KeyUses, FeeSplits) {
    Fixture f(data, "Fsplit.lf", "FEESPLIT");
    const auto split = [](const char* dummy, const char* receptor, const char* rcase) {
        return Row{{"DummyClient", dummy},   {"DummyCase", Rj("1", 7)},       {"ReceptorClient", receptor},
                   {"ReceptorCase", Rj(rcase, 7)}, {"FeePerCent", "50.0000"}, {"CostPerCent", "0"}};
    };
    f.Add("acme>hill", split("ACME", "HILL", "2"));
    f.Add("acme>baker", split("ACME", "BAKER", "1"));
    f.Add("north>baker", split("NORTHW", "BAKER", "1"));
    // Fourteen blanks in place of the receptor sort below a real code, so the search lands on the
    // first receptor of ACME. That is BAKER, although HILL was added first.
    Check(f, {
        {"a dummy case's receptors from (client, suffix, empty, empty)", OpGetGreaterOrEqual, 1,
         "ACME   " + Rj("1", 7) + std::string(14, ' '), {"acme>baker", "acme>hill", "north>baker"}},
        {"the dummy cases of a receptor", OpGetGreaterOrEqual, 2, "BAKER  " + Rj("1", 7), {"acme>baker", "north>baker", "acme>hill"}},
    });
}

// No resource is named for this file, so the records are laid out by hand and added raw.
TEST_F(KeyUses, Notes) {
    Fixture f(data, "Note.lf", "");
    const auto note = [](const char* code, const char* suffix, const char* text) {
        // Four zero bytes ask the record manager for a number; the client code follows at offset
        // 4, the suffix at 11 and the text at 18. The zeros are built by count because a literal
        // of zero bytes would convert to an empty string.
        return std::string(4, '\0') + Pad(code, 7) + Rj(suffix, 7) + text;
    };
    f.AddRaw("hill-a", note("HILL", "1", "first"));
    f.AddRaw("acme", note("ACME", "1", "x"));
    f.AddRaw("hill-b", note("HILL", "1", "second"));
    Check(f, {
        {"notes by case, a case's notes in the order made", OpGetFirst, 1, "", {"acme", "hill-a", "hill-b", "<end>"}},
    });
}

// The code key takes the full four bytes including blanks. The names mix upper and lower case on
// purpose of the check: smith has to stand between Sanders and Smithers, where plain byte order
// would put it after both.
TEST_F(KeyUses, Employees) {
    Fixture f(data, "Yempl.lf", "EMP");
    const auto emp = [](const char* code, const char* last, const char* first) {
        return Row{{"Employee Code", code}, {"Employee Last Name", last}, {"Employee First Name", first}};
    };
    f.Add("jas", emp("JAS", "Sanders", "Jane"));
    f.Add("smithers", emp("CD", "Smithers", "Al"));
    f.Add("mok", emp("MOK", "Okafor", "Marcus"));
    f.Add("smith", emp("AB", "smith", "Zed"));
    // SMIT followed by zero bytes is lower than either name that begins with it, so the search
    // reaches smith first and then Smithers.
    Check(f, {
        {"a code with exactly 4 bytes", OpGetEqual, 1, "JAS ", {"jas"}},
        {"a code without its blank is another key", OpGetEqual, 1, "JAS", {"status 4"}},
        {"name order", OpGetFirst, 2, "", {"mok", "jas", "smith", "smithers", "<end>"}},
        {"an upper-case search of 4 finds a mixed-case last name", OpGetGreaterOrEqual, 3, "SMIT", {"smith", "smithers"}},
        {"one employee per code", OpInsert, 0, "", {"status 5"}, emp("JAS", "Other", "")},
    });
}

// Key 1 is the employee code in four characters and the rate code in two; key 2 leads with the
// rate code.
TEST_F(KeyUses, EmployeeRates) {
    Fixture f(data, "Yemrt.lf", "EMPRATES");
    const auto rate = [](const char* emp, const char* code) { return Row{{"EmpCode", emp}, {"RateCode", code}, {"Rate", "100.00"}}; };
    f.Add("mok01", rate("MOK", "01"));
    f.Add("jas02", rate("JAS", "02"));
    f.Add("jas01", rate("JAS", "01"));
    // Within rate code 01 the employee decides: jas01 comes before mok01 although mok01 was added
    // first. A code without the rate part, "JAS " alone, still reaches that employee's lowest
    // rate.
    Check(f, {
        {"employee and rate code, 6 bytes", OpGetEqual, 1, "JAS 01", {"jas01"}},
        {"one employee's rates together from (code, empty)", OpGetGreaterOrEqual, 1, "JAS ", {"jas01", "jas02", "mok01"}},
        {"a rate code everywhere, from the 2-character code", OpGetGreaterOrEqual, 2, "01", {"jas01", "mok01", "jas02"}},
        {"one rate per employee and code", OpInsert, 0, "", {"status 5"}, rate("MOK", "01")},
    });
}

// The key is made of four fields, 1 + 4 + 1 + 4 bytes. For JAS and group RS that is E, "JAS ", G
// and "RS  ", so both codes need their trailing blanks for an equal search.
TEST_F(KeyUses, GroupRates) {
    Fixture f(data, "Ygrate.lf", "GRATES");
    const auto grate = [](const char* emp, const char* group) {
        return Row{{"TypeOfRate", "E"}, {"Code", emp}, {"RG Rate/Group code", "G"}, {"Rate/Group code", group},
                   {"FixedFeeSwitch", "H"}, {"RateOrAmount", "150.00"}};
    };
    f.Add("mok-rs", grate("MOK", "RS"));
    f.Add("jas-rs", grate("JAS", "RS"));
    Check(f, {
        {"\"E\" + code + \"G\" + group + two blanks", OpGetEqual, 1, "EJAS GRS  ", {"jas-rs"}},
        {"no two group rates share the four fields", OpInsert, 0, "", {"status 5"}, grate("MOK", "RS")},
    });
}

// One file holds several code tables, told apart by the type code. Keys 1 and 3 find a code inside
// its table with case kept, key 4 searches the description without regard to case, and key 5
// orders the codes across the tables.
TEST_F(KeyUses, CodeTables) {
    Fixture f(data, "Ytable.lf", "SIMPLECD");
    const auto code = [](const char* table, const char* group, const char* c, const char* desc) {
        return Row{{"type code", table}, {"transaction type", group}, {"code", c}, {"Description", desc}};
    };
    f.Add("N abc", code("N", " ", "abc", "telephone call"));
    f.Add("I AB", code("I", " ", "AB", "Deposition"));
    f.Add("N ABC", code("N", " ", "ABC", "Meeting"));
    f.Add("GF RS", code("G", "F", "RS", "research"));
    f.Add("C ###", code("C", " ", "###", "Standard statement"));
    // In the code order of key 5 the table does not matter: ###, AB, ABC, RS, abc follow their
    // byte values, sign before capitals before small letters. The same byte order puts N ABC ahead
    // of N abc in key 3, where N is the last table and the walk ends.
    Check(f, {
        {"a calendar item: \"I %-4s\"", OpGetEqual, 3, "I AB  ", {"I AB"}},
        {"codes keep their case", OpGetEqual, 3, "N abc ", {"N abc"}},
        {"codes keep their case (upper)", OpGetEqual, 3, "N ABC ", {"N ABC"}},
        {"a group code: \"GF\" + group + two blanks", OpGetEqual, 3, "GFRS  ", {"GF RS"}},
        {"the narratives from \"N\" padded to 6", OpGetGreaterOrEqual, 3, "N     ", {"N ABC", "N abc", "<end>"}},
        {"key 1 holds all three fields", OpGetEqual, 1, "C ### ", {"C ###"}},
        {"description search typed in capitals", OpGetGreaterOrEqual, 4, "RESEARCH", {"GF RS"}},
        {"the printed list's code order", OpGetFirst, 5, "", {"C ###", "I AB", "N ABC", "GF RS", "N abc"}},
        {"one code per table and group type", OpInsert, 0, "", {"status 5"}, code("N", " ", "abc", "again")},
    });
}

TEST_F(KeyUses, Fees) {
    // Fee.lf starts with the template's header; HFee.lf starts empty and has the same keys.
    for (const char* file : {"Fee.lf", "Hfee.lf"}) {
        SCOPED_TRACE(file);
        const bool current = std::string(file) == "Fee.lf";
        Fixture f(data, file, "FEES");
        // The header was made by the template and not by Add, so it gets its tag through its
        // record number, 1.
        if (current) f.Tag(1, "header");
        const auto fee = [](const char* client, const char* type, const char* date, const char* emp, const char* inv,
                            const char* seq) {
            return Row{{"Client Code", client},      {"Case Suffix", Rj("1", 7)}, {"Type", type},
                       {"Transaction Date", date},   {"Employee Code", emp},      {"Billable $", "100.00"},
                       {"Invoice Number", inv[0] ? Rj(inv, 8) : ""},              {"Sequence Number", Rj(seq, 8)}};
        };
        f.Add("f1", fee("ACME", "F", "450114", "JAS", "1001", "1"));
        f.Add("t2", fee("ACME", "T", "450105", "JAS", "", "2"));
        f.Add("f3", fee("BAKER", "F", "450128", "MOK", "1002", "3"));
        f.Add("f4", fee("ACME", "F", "450121", "JAS", "1001", "4"));
        f.Add("f5", fee("HILL", "F", "450210", "JAS", "", "5"));
        // Puts the header in front of an expected list for Fee.lf and leaves the list alone for
        // Hfee.lf, so one set of uses serves both files.
        auto with = [&](std::vector<std::string> tags) {
            if (current) tags.insert(tags.begin(), "header");
            return tags;
        };
        // The entries are chosen so that the keys disagree. Under key 3 JAS gives f1 before t2,
        // the order made, although t2 has the earlier date. Key 6 adds the date: from 450115 it
        // passes over t2 (450105) and f1 (450114) and lands on f4 (450121). Blank invoice numbers
        // sort below right-justified ones, which puts t2 and f5 ahead of invoice 1001 in key 4.
        Check(f, {
            {"the header is the lowest record number", OpGetFirst, 0, "", with({"f1"})},
            {"the header is first in sequence order", OpGetFirst, 5, "", with({"f1", "t2", "f3"})},
            {"the last in sequence order has the highest number", OpGetLast, 5, "", {"f5"}},
            {"the header is first by case", OpGetFirst, 1, "", {current ? "header" : "f1"}},
            {"a case's trust records", OpGetGreaterOrEqual, 1, "ACME   " + Rj("1", 7) + "T", {"t2", "f3"}},
            {"a timekeeper, exactly 4 bytes, entries in the order made", OpGetEqual, 3, "JAS ", {"f1", "t2", "f4", "f5", "f3"}},
            {"one invoice's transactions together", OpGetEqual, 4, Rj("1001", 8), {"f1", "f4", "f3"}},
            {"unbilled transactions before every invoice", OpGetFirst, 4, "", with({"t2", "f5", "f1"})},
            {"an employee's first transaction from a cut-off date", OpGetGreaterOrEqual, 6, "JAS 450115", {"f4", "f5"}},
        });
    }

    // The header of the template: codes below the blank that equal each other and trim
    // to nothing, no invoice number, and "       0" as the last invoice used.
    const std::vector<std::string> records = data.Records("Fee.lf");
    // front() on an empty list is undefined, so the test stops here if the file has no record.
    ASSERT_FALSE(records.empty());
    const std::string& header = records.front();
    EXPECT_EQ(File::Number(header), 1u);
    EXPECT_EQ(testsupport::FieldText("FEEREC1", header, "ClientCode"), std::string(7, '\x01'));
    EXPECT_EQ(testsupport::FieldText("FEEREC1", header, "CaseSuffix"), std::string(7, '\x01'));
    // Being lower than blanks is what puts the header ahead of real client codes in the case
    // order.
    EXPECT_LT(testsupport::FieldText("FEEREC1", header, "ClientCode"), std::string(7, ' '));
    EXPECT_EQ(testsupport::FieldText("FEEREC1", header, "LastInvoiceUsed"), "       0");
    EXPECT_EQ(testsupport::FieldText("FEEREC1", header, "InvoiceNumber"), std::string(8, ' '));
    EXPECT_EQ(testsupport::FieldText("FEEREC1", header, "BillableDollars"), "0.00");
}

// Both bill files get the same rows and must answer alike. Key 3 is the invoice number and the
// record type, 8 + 1 bytes; key 4 is the sequence number, where repeats are allowed.
TEST_F(KeyUses, Bills) {
    for (const char* file : {"Bill.lf", "Hbill.lf"}) {
        SCOPED_TRACE(file);
        Fixture f(data, file, "BILLS");
        const auto bill = [](const char* client, const char* type, const char* date, const char* inv, const char* seq) {
            return Row{{"Client Code", client}, {"Case Suffix", Rj("1", 7)}, {"Type", type}, {"Transaction Date", date},
                       {"Invoice Number", Rj(inv, 8)}, {"Sequence Number", Rj(seq, 8)}};
        };
        // The rows of invoice 1001 are added as R, P, B, A and P again, so their order by type
        // cannot come from the order of insertion; only P and P2, equal in key 3, keep it.
        f.Add("R", bill("ACME", "R", "450220", "1001", "13"));
        f.Add("P", bill("ACME", "P", "450218", "1001", "11"));
        f.Add("B", bill("ACME", "B", "450131", "1001", "10"));
        f.Add("B1002", bill("BAKER", "B", "450131", "1002", "14"));
        f.Add("A", bill("ACME", "A", "450205", "1001", "12"));
        f.Add("P2", bill("ACME", "P", "450219", "1001", "11"));
        // A search may also end inside a field: B45 gives the type and only the year of the date,
        // and the zero bytes behind it sort below 450131, so record B is reached.
        Check(f, {
            {"the invoice alone reaches its first record; A, B, P, R together", OpGetGreaterOrEqual, 3, Rj("1001", 8),
             {"A", "B", "P", "P2", "R", "B1002"}},
            {"invoice + \"B\", exactly 9 bytes", OpGetEqual, 3, Rj("1001", 8) + "B", {"B"}},
            {"the invoice alone is not the key", OpGetEqual, 3, Rj("1001", 8), {"status 4"}},
            {"a sequence number, 8 bytes, in the order made", OpGetEqual, 4, Rj("11", 8), {"P", "P2", "A"}},
            {"case + type + two-digit year", OpGetGreaterOrEqual, 1, "ACME   " + Rj("1", 7) + "B45", {"B", "P"}},
            {"the client code alone", OpGetGreaterOrEqual, 1, "BAKER  ", {"B1002", "<end>"}},
        });
    }
}

TEST_F(KeyUses, TransactionDescriptions) {
    // A batch's description file has TrDesc.lf's key for the merge into it.
    data.CopyTemplate("Desc.clo", "Desc01.s");
    for (const char* file : {"Trdesc.lf", "Desc01.s"}) {
        SCOPED_TRACE(file);
        // The key is the sequence number in eight characters and a one-character suffix. 8/0 is
        // added between the lines of number 7 and still has to come after them.
        Fixture f(data, file, "TRDESC");
        const auto line = [](const std::string& seq, const std::string& suffix, const char* text) {
            return Row{{"SequenceNumber", seq}, {"SequenceSuffix", suffix}, {"Description", text}};
        };
        f.Add("7/2", line(Rj("7", 8), "2", "third"));
        f.Add("8/0", line(Rj("8", 8), "0", "other"));
        f.Add("7/0", line(Rj("7", 8), "0", "first"));
        // Nine bytes of \x01 fill the whole key. They are lower than the blanks that lead a
        // right-justified number, so the control record sorts ahead of the descriptions.
        f.Add("control", line(std::string(8, '\x01'), "\x01", ""));
        f.Add("7/1", line(Rj("7", 8), "1", "second"));
        Check(f, {
            {"a description's lines from suffix 0, together", OpGetGreaterOrEqual, 1, Rj("7", 8) + "0", {"7/0", "7/1", "7/2", "8/0"}},
            {"the control record", OpGetEqual, 1, std::string(9, '\x01'), {"control"}},
            {"the control record comes first", OpGetFirst, 1, "", {"control", "7/0"}},
        });
    }
}

// Key 1 is client, matter and the name in capitals, key 2 the name in capitals, and key 3 the name
// without its vowels. The test supplies the last form itself; it is not derived here.
TEST_F(KeyUses, Conflicts) {
    Fixture f(data, "Conflict.lc", "CONFLICT");
    const auto name = [](const char* client, const char* matter, const char* caps, const char* cons) {
        return Row{{"Client", client}, {"Matter", Rj(matter, 7)}, {"LastNameCaps", caps}, {"LastNameConsOnly", cons}};
    };
    f.Add("jones", name("BAKER", "1", "JONES", "JNS"));
    f.Add("smith", name("ACME", "1", "SMITH", "SMTH"));
    f.Add("smythe", name("ACME", "2", "SMYTHE", "SMTH"));
    f.Add("smith-again", name("ACME", "1", "SMITH", "SMTH"));
    Check(f, {
        {"a client's names, by matter", OpGetGreaterOrEqual, 1, "ACME   ", {"smith", "smith-again", "smythe", "jones"}},
        {"client, matter and name for the duplicate question", OpGetEqual, 1, "ACME   " + Rj("1", 7) + Pad("SMITH", 30),
         {"smith", "smith-again"}},
        {"precise search padded to 30", OpGetGreaterOrEqual, 2, Pad("SMITH", 30), {"smith", "smith-again", "smythe", "<end>"}},
        {"vowel-less search padded to 25", OpGetGreaterOrEqual, 3, Pad("SMTH", 25), {"smith", "smythe", "smith-again", "<end>"}},
    });
}

// EMP and emp are two codes in key 1 but would tie if case were ignored. The descriptions of key 2
// do ignore it: employee comes before Employer because e is lower than r at the last letter,
// although Employer was added first.
TEST_F(KeyUses, Relationships) {
    Fixture f(data, "Relat.lc", "RELAT");
    const auto rel = [](const char* code, const char* desc) { return Row{{"RelationCode", code}, {"Description", desc}}; };
    f.Add("EMP", rel("EMP", "Employer"));
    f.Add("emp", rel("emp", "employee"));
    f.Add("OPP", rel("OPP", "Opposing party"));
    Check(f, {
        {"a code padded to 5", OpGetEqual, 1, "EMP  ", {"EMP"}},
        {"codes keep their case", OpGetEqual, 1, "emp  ", {"emp"}},
        {"descriptions ignore case", OpGetGreaterOrEqual, 2, "EMPLOYEE", {"emp", "EMP", "OPP"}},
        {"the file refuses a second record with a code", OpInsert, 0, "", {"status 5"}, rel("EMP", "again")},
    });
}

// Rows laid out by GL1, GL2 and GL3 share one file and one five-byte key. The fixture lays rows
// out as GL3 unless Add names another resource.
TEST_F(KeyUses, GeneralLedger) {
    Fixture f(data, "Gl.lc", "GL3");
    f.Add("a-low", {{"Key", "a    "}});
    f.Add("F01", {{"Key", "F01  "}});
    f.Add("B", {{"Key", "    B"}}, "GL2");
    f.Add("F", {{"Key", "F    "}});
    f.Add("A", {{"Key", "    A"}}, "GL1");
    // Leading blanks put the rows for A and B first, and F followed by blanks comes before F01
    // because a blank is lower than 0. The last use offers a GL3 row with the key of the GL1 row
    // and is refused, so keys must differ across the three layouts as well.
    Check(f, {
        {"byte order: general, categories, upper case, lower case", OpGetFirst, 1, "", {"A", "B", "F", "F01", "a-low", "<end>"}},
        {"a row by its exact key", OpGetEqual, 1, "    B", {"B"}},
        {"a category's default row, then its allocation rows", OpGetGreaterOrEqual, 1, "F    ", {"F", "F01"}},
        {"one key space", OpInsert, 0, "", {"status 5"}, Row{{"Key", "    A"}}},
    });
}

// Key 1 runs by date, key 4 by timekeeper and then date, and key 2 by client, matter, date, time
// and the two join fields. The joined pair agrees in the first five parts of key 2 and differs in
// the suffix.
TEST_F(KeyUses, Calendar) {
    Fixture f(data, "Cal.lf", "CALENDAR");
    const auto item = [](const char* atty, const char* date, const char* time, const char* client, const char* matter,
                         const char* prefix = "", const char* suffix = "") {
        return Row{{"Atty", atty},           {"Date", date},         {"Time", time},           {"Client", client},
                   {"Case", Rj(matter, 7)}, {"JoinPrefix", prefix}, {"JoinSuffix", suffix}};
    };
    f.Add("jas0301", item("JAS", "450301", "0900", "ACME", "1"));
    f.Add("mok0215", item("MOK", "450215", "1000", "BAKER", "1"));
    f.Add("jas0210", item("JAS", "450210", "1400", "HILL", "1"));
    f.Add("jas0401", item("JAS", "450401", "0800", "ACME", "1"));
    f.Add("joined-jas", item("JAS", "450320", "1000", "ACME", "2", "J0000001", "00001"));
    f.Add("joined-mok", item("MOK", "450320", "1000", "ACME", "2", "J0000001", "00002"));
    // From JAS 450215 the walk skips the item of 450210, gives the three later ones and goes on to
    // MOK. The equal search needs the full 7 + 7 + 6 + 4 + 8 + 5 = 37 bytes; its suffix 00002 is
    // what picks the second record of the joined pair.
    Check(f, {
        {"one timekeeper from a date: \"%-4s%-6s\"", OpGetGreaterOrEqual, 4, "JAS 450215",
         {"jas0301", "joined-jas", "jas0401", "mok0215"}},
        {"all timekeepers by date", OpGetFirst, 1, "",
         {"jas0210", "mok0215", "jas0301", "joined-jas", "joined-mok", "jas0401", "<end>"}},
        {"a joined item's records follow each other", OpGetGreaterOrEqual, 2, "ACME   " + Rj("2", 7), {"joined-jas", "joined-mok"}},
        {"find-key on the six values", OpGetEqual, 2, "ACME   " + Rj("2", 7) + "450320" + "1000" + "J0000001" + "00002",
         {"joined-mok"}},
    });
}

TEST_F(KeyUses, StatementTables) {
    Fixture f(data, "Tsc.lc", "STCHAR1");
    // The template brings two records of the table ###, known here by their numbers 1 and 2.
    f.Tag(1, "###1");
    f.Tag(2, "###2");
    f.Add("A1", {{"TableName", "A"}, {"TableNameSuffix", "1"}});
    f.Add("12", {{"TableName", "1"}, {"TableNameSuffix", "2"}}, "STCHAR2");
    f.Add("11", {{"TableName", "1"}, {"TableNameSuffix", "1"}});
    // This record has no layout of its own in the test: after the number come the three-character
    // code, its record number and plain text, so just the four key bytes matter.
    f.AddRaw("A3", std::string(4, '\0') + "A  3" + "record three as text");
    // # is lower than the digits and the digits are lower than the letters, so the default table
    // stays ahead of tables named 1 or A.
    Check(f, {
        {"the default table comes first", OpGetFirst, 1, "", {"###1", "###2", "11", "12", "A1", "A3", "<end>"}},
        {"code \"%-3s\" + record number, 4 bytes", OpGetEqual, 1, "A  3", {"A3"}},
        {"a code without its record number is not a key", OpGetEqual, 1, "A  ", {"status 4"}},
        {"one record per code and number", OpInsert, 0, "", {"status 5"}, Row{{"TableName", "A"}, {"TableNameSuffix", "1"}}},
    });
    const std::vector<std::string> records = data.Records("Tsc.lc");
    // The two records of the default table are first by record number as well as by name, so the
    // rows added above do not move them. Each is then read through the layout that fits its
    // number.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(testsupport::FieldText("STCHAR1", records[0], "PageLength"), "66");
    EXPECT_EQ(testsupport::FieldText("STCHAR2", records[1], "TableName"), "###");
}

TEST_F(KeyUses, SystemOptions) {
    // The one record of a new data folder, read raw at 1-based positions as the main
    // window and the report screen read it.
    const std::vector<std::string> records = data.Records("Sysop.lc");
    ASSERT_EQ(records.size(), 1u);
    const std::string& r = records[0];
    // Checked before the bytes are read, because substr throws when its start lies beyond the end
    // of the record.
    ASSERT_EQ(r.size(), 504u);
    // Turns a 1-based position into an offset, so position 358 reads from offset 357. Position 0
    // must not be passed, as the subtraction would wrap.
    auto at = [&](size_t position, size_t length) { return r.substr(position - 1, length); };
    EXPECT_EQ(at(358, 5), "ACKUP");                 // no backup date stored yet
    EXPECT_EQ(at(363, 6), std::string(6, ' '));    // and no prompt date
    EXPECT_EQ(at(23, 1), "M");                      // dates month first
    // Three tab positions of three characters each: "1  ", "62 " and "123".
    EXPECT_EQ(at(348, 9), "1  62 123");             // the default label tab positions
    EXPECT_EQ(at(47, 2), "YN");                     // pre-bill switches, as the screen writes a blank field
    EXPECT_EQ(at(46, 1), "I");                      // duplicate matter suffixes allowed
    EXPECT_EQ(at(5, 6), "123456");                  // payment order, retainer last
    EXPECT_EQ(at(54, 18), std::string(18, 'N'));    // no code table enforced
    EXPECT_EQ(at(33, 1), "Y");                      // addresses searched, no generator log
}

TEST_F(KeyUses, Security) {
    Fixture f(data, "Sec.lc", "SECURITY");
    // The literal is split before AB because A and B are hexadecimal digits and would be read as
    // part of the escape \x82.
    f.Add("encoded", {{"UserInit", "\xC1\x82" "AB"}});
    f.Add("upper", {{"UserInit", "ABCD"}});
    f.Add("lower", {{"UserInit", "abcd"}});
    // The byte C1 is 193 unsigned but negative as a signed char. Sorting encoded last therefore
    // shows that the key compares unsigned bytes; capitals before small letters shows that it does
    // not fold case.
    Check(f, {
        {"encoded initials, unsigned bytes", OpGetEqual, 1, "\xC1\x82" "AB", {"encoded"}},
        {"no case folding, bytes above 127 last", OpGetFirst, 1, "", {"upper", "lower", "encoded", "<end>"}},
        {"one record per user", OpInsert, 0, "", {"status 5"}, Row{{"UserInit", "ABCD"}}},
    });
}

TEST_F(KeyUses, ReportSettings) {
    data.CopyTemplate("Print.clo", "Print01.lc");
    // The template's 33 settings records, made in display order.
    const std::vector<std::string> byNumber = data.Records("Print01.lc", 0);
    ASSERT_EQ(byNumber.size(), 33u);
    // Reading by the display key gives the same list as reading by record number, which proves
    // that the template's records were made in display order.
    EXPECT_EQ(data.Records("Print01.lc", 2), byNumber);
    std::vector<std::string> reports;
    for (const std::string& r : byNumber) {
        const std::string num = testsupport::FieldText("PRINT", r, "ReportNum");
        reports.push_back(num);
        // The field is two characters wide, so report 1 reads as "1 "; stoi stops at the blank.
        const int n = std::stoi(num);
        // Display numbers are a hundred times the report number, which leaves 99 free places after
        // each report for records added later.
        EXPECT_EQ(testsupport::FieldText("PRINT", r, "DisplayNum"), std::to_string(n * 100)) << num;
        EXPECT_EQ(testsupport::FieldText("PRINT", r, "PageLen"), "66 ") << num;
    }
    const std::vector<std::string> expected = {"1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 ", "8 ", "9 ", "10", "11",
                                               "12", "13", "14", "31", "32", "33", "34", "36", "37", "38", "39",
                                               "40", "41", "42", "43", "44", "61", "62", "63", "64", "65", "66"};
    EXPECT_EQ(reports, expected);

    Fixture f(data, "Print01.lc", "PRINT");
    // The tag keeps the field's blank, which is why the lists below name "r1 " with a blank but
    // "r14" without one.
    for (size_t i = 0; i < byNumber.size(); ++i) f.Tag(File::Number(byNumber[i]), "r" + testsupport::FieldText("PRINT", byNumber[i], "ReportNum"));
    // The records the start-up check adds: a printer record sorts right after its report.
    f.Add("printer 1", {{"ReportNum", "16"}, {"DisplayNum", "115"}, {"DirPath", "Office laser"}});
    // The template has no report 35; its display number 3500 falls between those of reports 34 and
    // 36.
    f.Add("r35", {{"ReportNum", "35"}, {"DisplayNum", "3500"}, {"RptName", "Case management BESK"}});
    // The printer record of report 1 is number 1 + 15 = 16, and its display number 115 lies
    // between 100 and 200. The display key must compare numbers and not bytes: 1400 is stored as
    // 78 05 and 3100 as 1C 0C, which byte order would reverse. The refused insert has an unused
    // display number, so the refusal comes from the report number.
    Check(f, {
        {"a report's settings by \"%-2s\"", OpGetEqual, 1, "1 ", {"r1 "}},
        {"its printer record by N + 15", OpGetEqual, 1, "16", {"printer 1"}},
        {"display order: the printer after its settings", OpGetFirst, 2, "", {"r1 ", "printer 1", "r2 "}},
        {"display order is numeric: 1600 after 1400", OpGetGreaterOrEqual, 2, Int16Key(1400), {"r14", "r31", "r32", "r33", "r34", "r35"}},
        {"one record per report number", OpInsert, 0, "", {"status 5"}, Row{{"ReportNum", "1"}, {"DisplayNum", "9999"}}},
    });
}

// The WSID is unique, and the name key ignores case: ACC finds accounting, and Front desk follows
// although its WSID is lower.
TEST_F(KeyUses, WorkstationNames) {
    data.CopyTemplate("WsName.clo", "WsName.lc");
    Fixture f(data, "WsName.lc", "WSNAME");
    f.Add("02", {{"Wsid", "02"}, {"WsidName", "accounting"}});
    f.Add("01", {{"Wsid", "01"}, {"WsidName", "Front desk"}});
    Check(f, {
        {"a WSID", OpGetEqual, 1, "01", {"01"}},
        {"names ignore case", OpGetGreaterOrEqual, 2, "ACC", {"02", "01"}},
        {"one entry per WSID", OpInsert, 0, "", {"status 5"}, Row{{"Wsid", "01"}}},
    });
}

TEST_F(KeyUses, WorkstationFunctions) {
    // WsFunc is copied from its template here, before the fixture opens it.
    data.CopyTemplate("WsFunc.clo", "WsFunc");
    Fixture f(data, "WsFunc", "WSIDFUNC");
    const auto entry = [](const char* wsid, const char* function) {
        return Row{{"Wsid", wsid}, {"Function", function}, {"Date", "2025-03-01"}, {"Time", "09:30:00"}};
    };
    f.Add("01 INIT", entry("01", "INIT"));
    f.Add("02 INIT", entry("02", "INIT"));
    f.Add("01 RPTS", entry("01", "RPTS"));
    f.Add("01 BILL", entry("01", "BILL"));
    // Key 1 is the WSID alone and keeps the order made, so INIT, RPTS and BILL come back as added
    // and not by name. Key 3 adds the function, two and four characters without a separator, and
    // is the one that allows an entry only once.
    Check(f, {
        {"one WSID's entries in the order made", OpGetEqual, 1, "01", {"01 INIT", "01 RPTS", "01 BILL", "02 INIT"}},
        {"WSID + function", OpGetEqual, 3, "01BILL", {"01 BILL"}},
        {"at most one entry per WSID and function", OpInsert, 0, "", {"status 5"}, entry("01", "INIT")},
    });
}

TEST_F(KeyUses, ConflictSearchNames) {
    data.CopyTemplate("CsTime.clo", "CS123401");
    Fixture f(data, "CS123401", "CONSRCH");
    f.Add("smith", {{"LastNameInCaps", "SMITH"}});
    f.Add("jones", {{"LastNameInCaps", "JONES"}});
    // The first use must come before the second: its insert succeeds and stays in the file. The
    // new record has no tag and is listed by its number as #3, after the earlier SMITH with which
    // it shares its key.
    Check(f, {
        {"a name posted a second time", OpInsert, 0, "", {"ok"}, Row{{"LastNameInCaps", "SMITH"}}},
        {"names in order", OpGetFirst, 1, "", {"jones", "smith", "#3", "<end>"}},
    });
}

}  // namespace
