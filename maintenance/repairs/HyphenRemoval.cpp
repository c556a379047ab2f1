/*
 * Walks the case table once to list the suffixes that hold a hyphen, then hands each listed case
 * to TCaseRekey::Move with the hyphens taken out. Cases are independent: one that cannot be moved
 * marks the run incomplete, and the loop goes on unless the user stops it after a name clash. The
 * resulting THyphenRun is what the closing message is built from.
 */
#include "maintenance/repairs/HyphenRemoval.h"

#include <utility>
#include <vector>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "maintenance/repairs/CaseRekey.h"
#include "maintenance/repairs/SpOptDM.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace repairs {

namespace {

// The hyphen added here only separates client and suffix: "ABC    " and "   12-3" give "ABC-12-3".
std::string CaseName(const std::string& client, const std::string& suffix) {
    return rtl::Trim(client) + "-" + rtl::Trim(suffix);
}

// The file part brings its own leading backslash, so it is joined straight to the data path.
std::string HyphenLockQuestion(const std::string& caseName, const std::string& filePart) {
    return "Quorvant is attempting to access a transaction for case  " + caseName + "  in file " + BtrDataPath +
           filePart + "\r" + "It appears to be in use at another workstation. " + "\r\r" +
           "You may continue to attempt this operation by selecting 'RETRY'," + "\r" +
           "in which case this message will reappear after 5 seconds if" + "\r" +
           "Quorvant is still unable to access it." + "\r\r" +
           "Selecting 'CANCEL' means the hyphen in this case suffix will not be removed." + "\r" +
           "You may attempt to remove the hyphen at a later time.";
}

}  // namespace

// With no hyphenated case the run ends opened and complete with a count of 0. The tables stay open
// on return; closing them is left to the caller.
THyphenRun DeleteHyphens(TCaseRekey& rekey, const std::function<void(const std::string&)>& showCase) {
    THyphenRun run;
    if (!rekey.OpenFiles()) return run;
    run.opened = true;
    run.complete = true;

    // The cases are listed first: a moved case takes another place in the walk's order.
    std::vector<std::pair<std::string, std::string>> hyphenated;
    titan::TTable& cases = rekey.Dm().CaseTB;
    cases.SetIndexName("1");
    for (cases.First(); !cases.Eof(); cases.Next()) {
        // Client and suffix are kept as bytes because Move uses them as look-up keys.
        const std::string suffix = cases.FieldByName("Case Suffix").AsBytes();
        if (suffix.find('-') != std::string::npos)
            hyphenated.emplace_back(cases.FieldByName("Client Code").AsBytes(), suffix);
    }

    for (const auto& [client, oldSuffix] : hyphenated) {
        // Two suffixes can lose their hyphens to the same text: "1-2" and "12-" both give "
        // 12". The first one moves, and the second then gets Exists.
        const std::string newSuffix = WithoutHyphens(oldSuffix);
        const std::string from = CaseName(client, oldSuffix), to = CaseName(client, newSuffix);
        if (rtl::Trim(newSuffix).empty()) {
            // A blank suffix is no case suffix: the clean-up of blank cases would delete it.
            ui::MessageDlg("Unable to change case " + from + " because its suffix is made only of hyphens.",
                           ui::mtInformation, {ui::mbOK});
            run.complete = false;
            continue;
        }
        if (showCase) showCase("Changing Case  " + from + " to " + to);
        // The question names the case being moved, so it is set again before each Move.
        rekey.LockQuestion = [&from](const std::string& filePart) { return HyphenLockQuestion(from, filePart); };
        const TRekeyResult result = rekey.Move(client, oldSuffix, newSuffix);
        if (result == TRekeyResult::Moved) {
            ++run.changed;
            continue;
        }
        run.complete = false;
        // Only a clash asks whether to go on; a failed or missing case is passed over without a
        // question here. Any answer but Yes leaves the remaining cases as they are.
        if (result == TRekeyResult::Exists &&
            ui::MessageDlg("Unable to change case " + from + " to " + to + " because " + to +
                               " already exists in the case file" +
                               "Do you want to continue to find and change other cases with hyphens?",
                           ui::mtConfirmation, {ui::mbYes, ui::mbNo}) != ui::mrYes)
            break;
    }
    return run;
}

// The count is given in both outcomes, since cases moved before a failure stay moved.
std::string DeleteHyphensClosingMessage(const THyphenRun& run) {
    const std::string outcome =
        run.opened && run.complete
            ? std::string("All hyphens have been deleted from all case suffixes.")
            : "The 'Delete all hyphens from the case suffixes' program has not completed successfully." + ContactSuffix;
    return outcome + "\r\r" + std::to_string(run.changed) + " cases have been changed.";
}

}  // namespace repairs
