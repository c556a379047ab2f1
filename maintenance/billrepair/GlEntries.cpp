/*
 * Decides whether a repaired transaction needs general ledger entries and writes them to the
 * workstation's Glac table. OpenAndReadGl2 supplies the category codes as a TGlCategories,
 * OpenGlac makes and opens the table, and WriteRepairEntries then asks the categories and has
 * WriteGl store each entry. Opening problems come back as message text, a failed write as false.
 */
#include "maintenance/billrepair/GlEntries.h"

#include <stdexcept>

#include "billing/TableBytes.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"

namespace billrepair {

namespace {

constexpr int kCategories = 40;
// The first code field of the account row (after Auto and Key).
constexpr int kFirstCodeField = 2;

// First of the one-based category positions a transaction type uses; 0 marks a type that has none.
int BasePosition(char type) {
    switch (type) {
    case 'P': return 14;
    case 'A': return 15;
    case 'R': return 16;
    }
    return 0;
}

// Same order as the amounts of a TRepairTrans, since GlacRecord pairs the two by index.
const char* const kGlacAmounts[billing::kColumns] = {"FeeDollars", "DCDollars", "ICDollars",
                                                     "FCDollars",  "STDollars", "RetDollars"};

}  // namespace

// Cut or padded to exactly 40 characters, so that Posted can index any position from 1 to 40.
TGlCategories::TGlCategories(std::string codes) : codes_(std::move(codes)) {
    codes_.resize(kCategories, ' ');
}

bool TGlCategories::Posted(int position) const {
    return position >= 1 && position <= kCategories && codes_[position - 1] != ' ';
}

// A type's columns lie four positions apart, and one coded position is enough. For 'P' the base is
// 14, so 14, 18, 22, 26, 30 and 34 are tried, or 38 alone for a blank invoice. 'R' has five
// columns, 16 to 32; position 36 is left out.
bool TGlCategories::GlOK(char type, bool blankInvoice) const {
    const int base = BasePosition(type);
    if (base == 0) return false;
    if (blankInvoice) return Posted(base + 24);
    const int columns = type == 'R' ? 5 : 6;
    for (int i = 0; i < columns; ++i)
        if (Posted(base + 4 * i)) return true;
    return false;
}

TGl2Read OpenAndReadGl2() {
    const std::string file = DataPath + "\\Gl.lc";
    const std::string createIt =
        "\r\rGo to Interfaces/General Ledger/Create Control File and create your file before you continue.";
    if (!fs::FileExists(file)) return {std::nullopt, "Your General Ledger control file has not been created." + createIt};
    titan::TTable gl2("Gl2TB");
    gl2.SetTableName(file + ";RES:GL2");
    try {
        gl2.Open();
    } catch (const std::exception& e) {
        return {std::nullopt, "Unable to open " + file + "\r" + e.what() + ContactSuffix};
    }
    try {
        gl2.SetIndexName("1");
    } catch (const std::exception& e) {
        return {std::nullopt, "Unable to open index 1 for " + file + "." + "\r" + e.what() + ContactSuffix};
    }
    if (!gl2.FindKey({titan::TValue(std::string("    B"))}))
        return {std::nullopt,
                "Your General Ledger control file has not been fully created.\r\rYou must do so before you "
                "continue." +
                    createIt};
    std::string codes;
    const auto& fields = gl2.Fields();
    for (int i = 0; i < kCategories; ++i) {
        const std::string code = fields.at(kFirstCodeField + i)->AsBytes();
        // An empty field still adds a blank, because a code's place in the string is its category
        // number.
        codes += code.empty() ? ' ' : code[0];
    }
    gl2.Close();
    return {TGlCategories(codes), {}};
}

std::string GlacPath() { return DataPath + "\\Glac" + std::string(Wsid); }

std::string OpenGlac(titan::TTable& glac) {
    // A table already open is kept as it is, so the call can be repeated.
    if (glac.Active()) return {};
    const std::string path = GlacPath();
    glac.SetTableName(path + ";RES:Glac");
    if (!fs::FileExists(path)) {
        const std::string templatePath = PgmPath + "\\Glac.clo";
        if (!fs::FileExists(templatePath))
            return "Invoice Search and Repair may not continue because the file, " + templatePath + " is missing." +
                   ContactSuffix;
        // Never over a file: another run of this workstation may have made it meanwhile.
        if (!fs::CopyFile(templatePath, path, true) && !fs::FileExists(path))
            return "Invoice Search and Repair may not continue because the file  " + path + "  can't be created." +
                   ContactSuffix;
    }
    try {
        glac.Open();
    } catch (const std::exception& e) {
        return "Invoice Search and Repair may not continue because we are unable to open " + path + "\r\r" + e.what() +
               ContactSuffix;
    }
    return {};
}

// Builds the entry's raw bytes, or nothing when all amounts are zero. A Reversed entry has each
// amount negated, 12500 hundredths becoming -12500. Throws when an amount does not fit its field.
std::optional<std::string> GlacRecord(const TRepairTrans& t, TGlKind kind, const std::string& workingFileDate) {
    std::array<Hundredths, billing::kColumns> amounts = t.amounts;
    bool any = false;
    for (auto& a : amounts) {
        if (kind == TGlKind::Reversed) a = -a;
        any = any || a != 0;
    }
    if (!any) return std::nullopt;
    static const billing::LayoutDefinition layout("GLAC");
    billing::TRecordBytes rec(layout.Blank(), layout.Length());
    rec.SetText(layout("Client"), t.client);
    rec.SetText(layout("Case"), t.suffix);
    rec.SetText(layout("Trtype"), std::string(1, t.type));
    rec.SetText(layout("TrDate"), t.fileDate);
    rec.SetText(layout("LastTouchDate"), workingFileDate);
    rec.SetText(layout("Group"), t.group);
    rec.SetText(layout("WuWd"), std::string(1, t.status));
    for (int c = 0; c < billing::kColumns; ++c)
        if (!rec.SetScaled(layout(kGlacAmounts[c]), amounts[c]))
            throw std::out_of_range("amount too large for a ledger entry");
    // Only the reversal names the invoice; the unapplied entry leaves it blank.
    rec.SetText(layout("InvoiceNumber"), kind == TGlKind::Reversed ? t.invoice : std::string());
    rec.SetText(layout("SeqNumber"), t.sequence);
    return rec.Bytes();
}

// True also when there was nothing to write. A std::exception from building, inserting or posting
// turns into false, and an insert already begun is cancelled first.
bool WriteGl(titan::TTable& glac, const TRepairTrans& t, TGlKind kind, const std::string& workingFileDate) {
    try {
        const auto record = GlacRecord(t, kind, workingFileDate);
        if (!record) return true;
        glac.Insert();
        try {
            billing::StoreRecord(glac, *record);
            glac.Post();
        } catch (...) {
            glac.Cancel();
            throw;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool WriteRepairEntries(titan::TTable& glac, const TGlCategories& categories, const TRepairTrans& t,
                        const std::string& workingFileDate) {
    bool ok = true;
    // The write stands before "&& ok", so the second entry is tried even if the first failed, and
    // one failure still makes the result false. A payment of 100.00 with both kinds coded gives
    // -100.00 under its invoice and 100.00 without one.
    if (categories.GlOK(t.type, false)) ok = WriteGl(glac, t, TGlKind::Reversed, workingFileDate) && ok;
    if (t.type == 'P' && categories.GlOK('P', true)) ok = WriteGl(glac, t, TGlKind::Unapplied, workingFileDate) && ok;
    return ok;
}

}  // namespace billrepair
