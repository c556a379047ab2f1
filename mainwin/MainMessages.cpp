/*
 * Registers the suite's window messages by name and leads an incoming number back to the code
 * table it asks for. RegisterQvMessages has to run first, because the lookups compare against the
 * numbers it stores. QvMessageOf turns a number into a position, TableRequestOf turns that into a
 * table, and TakeFirstPendingRequest drains the flags raised in TableRequested one at a time.
 * Suffixes, numbers and requests are tied together by the order of the enums.
 */
#include "mainwin/MainMessages.h"

#include "platform/bus/Atoms.h"
#include "platform/rtl/SysUtils.h"

const std::array<const char*, QvMessageCount> QvMessageSuffixes = {
    "AddNarrCode", "AddNarrCode_Complete", "AddDept",     "AddDept_Complete", "AddCaseType",
    "AddCaseType_Complete", "AddStmtMsg", "AddStmtMsg_Complete", "AddGroupcode", "AddGroupcode_Complete",
    "AddOfficecode", "AddOfficecode_Complete", "AddClientType", "AddClientType_Complete",
    "WAtty", "RABill", "CCABill", "RAPmts", "CCAPmts", "YTDBills", "YTDPmts", "RAYTDB", "CCAYTDB",
    "ShowTSC"};

std::array<std::uint16_t, QvMessageCount> QvMessageIds{};

bool RegisterQvMessages() {
    bool all = true;
    for (int i = 0; i < QvMessageCount; ++i) {
        const bus::UINT id = bus::RegisterWindowMessage(QvMessagePrefix + QvMessageSuffixes[i]);
        QvMessageIds[i] = static_cast<std::uint16_t>(id);
        if (id == 0) all = false;
    }
    return all;
}

const std::array<TableRequestDef, TableRequestCount> TableRequests = {{
    {MsgAddNarrCode, MsgAddNarrCodeComplete, "NarrDescMI", "Done adding narrative code"},
    {MsgAddDept, MsgAddDeptComplete, "DeptMI", "Done adding department code"},
    {MsgAddCaseType, MsgAddCaseTypeComplete, "CaseTypeMI", "Done adding case type"},
    {MsgAddStmtMsg, MsgAddStmtMsgComplete, "StmtMessMI", "Done adding statement message"},
    {MsgAddGroupcode, MsgAddGroupcodeComplete, "GroupMI", "Done adding group code"},
    {MsgAddOfficecode, MsgAddOfficecodeComplete, "OfficeMI", "Done adding office code"},
    {MsgAddClientType, MsgAddClientTypeComplete, "CltTypeMI", "Done adding client type"},
}};

std::array<bool, TableRequestCount> TableRequested{};
int GroupsHelpContext = 0;
std::string RequestedTscTable;

int QvMessageOf(std::uint16_t message) {
    // A suffix that failed to register leaves 0 in its slot, so without this test message 0 would
    // match it.
    if (message == 0) return -1;
    for (int i = 0; i < QvMessageCount; ++i)
        if (QvMessageIds[i] == message) return i;
    return -1;
}

int TableRequestOf(std::uint16_t message) {
    const int m = QvMessageOf(message);
    for (int r = 0; r < TableRequestCount; ++r)
        if (TableRequests[r].request == m) return r;
    return -1;
}

// Goes by table order, not by arrival: with office and department both pending, department comes
// first. Taking a group request zeroes GroupsHelpContext, so its value must be read before this
// call.
int TakeFirstPendingRequest() {
    for (int r = 0; r < TableRequestCount; ++r) {
        if (!TableRequested[r]) continue;
        TableRequested[r] = false;
        if (r == ReqGroupCode) GroupsHelpContext = 0;
        return r;
    }
    return -1;
}

int GroupTypeFromText(const std::string& text) {
    // The sender's buffer held the type at its 45th character; a shorter text has none.
    constexpr std::size_t kTypePosition = 45;
    // A text of exactly 45 characters still qualifies; substr(44, 1) then reads its last one.
    if (text.size() < kTypePosition) return 0;
    return rtl::StrToInt(text.substr(kTypePosition - 1, 1));
}

void ResetTableRequests() {
    TableRequested.fill(false);
    GroupsHelpContext = 0;
    RequestedTscTable.clear();
}
