#pragma once
// The target of a copy or move in conflict file maintenance: the client and matter the
// user names in the copy panel, looked up in the client and case files, with the
// questions for a code that is not there. A client not in the client file may still be
// used; its matters are then not looked up.
#include <string>

#include "conflict/ConfDM.h"

namespace conflict {

class TCopyTarget {
public:
    explicit TCopyTarget(TConfDM& dm) : dm_(dm) {}

    // The target client was accepted though it is not in the client file.
    bool ConfCopyClientNotInList = false;

    struct TClientExit {
        bool refocus = false;      // the user declined the code: back to the client
        std::string clientLabel;   // the client's name, "Not in list", or unchanged (empty)
        std::string matterText;    // the client's first matter, blank when it has none
        bool matterTextSet = false;
    };
    // Leaving the target client lookup. A blank text changes nothing. A found client
    // narrows the matter list (Case2TB) to its matters.
    TClientExit CopyToClientExit(const std::string& text);

    struct TMatterExit {
        std::string focus;         // the lookup the focus goes back to, or empty
        std::string matterLabel;   // the matter's description, or what stands for it
    };
    // Leaving the target matter lookup.
    TMatterExit CopyToMatterExit(const std::string& client, const std::string& matter);

private:
    TConfDM& dm_;
};

}  // namespace conflict
