#include "mainwin/MainMessages.h"

#include "platform/bus/Atoms.h"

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
