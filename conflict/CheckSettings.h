#pragma once
// The options of the conflict check screen as the registry keeps them: string values
// under HostKey, or under RemoteKey in the remote conflict-check mode ("1" checked,
// anything else unchecked; the two choices as item indexes). The "Search with" choice
// is always written to HostKey; the PDF display choice always lives there.
#include <string>

namespace conflict {

struct TCheckSettings {
    int CorI = 1;        // "Search with": 0 list of names, 1 one last name
    int SearchType = 0;  // 0 precise, 1 vowel-less
    bool ConFile = false, ClFile = false, MatFile = false, EmpFile = false, TrFile = false, CalFile = false,
         CaseMngrFile = false;
    bool Exp = false, First = false, Add = false, BtoL = false, BtoR = false, EmbdSrch = false;
};

// The second command-line parameter "CONFLICT".
bool RemoteConflictMode();

// RemoteKey's pair of ReadHostValue and WriteHostValue: the key opened without creating
// it, the same messages.
std::string ReadRemoteValue(const std::string& name);
bool WriteRemoteValue(const std::string& name, const std::string& text);

// Missing or unreadable values read as empty: every box unchecked, "One last name" and
// "Precise" for values that are no number. Remote: a missing RemoteKey is made first,
// holding those starting values.
TCheckSettings LoadCheckSettings(bool remote);
// CCkCorI to HostKey; only when that write succeeds the other values, to HostKey or,
// remote, to RemoteKey. False when CCkCorI could not be written.
bool SaveCheckSettings(const TCheckSettings& settings, bool remote);

// "DisplayPDFConflict": "Y" checked; an empty value unchecked and "N" written back.
bool LoadDisplayPdf();

}  // namespace conflict
