#pragma once
// The 24 window messages other programs of the suite exchange with the main window,
// registered by name ("QV_Message_" + suffix) so that every process shares the numbers.
#include <array>
#include <cstdint>
#include <string>

// In registration order.
enum QvMessage : int {
    MsgAddNarrCode, MsgAddNarrCodeComplete, MsgAddDept, MsgAddDeptComplete, MsgAddCaseType,
    MsgAddCaseTypeComplete, MsgAddStmtMsg, MsgAddStmtMsgComplete, MsgAddGroupcode, MsgAddGroupcodeComplete,
    MsgAddOfficecode, MsgAddOfficecodeComplete, MsgAddClientType, MsgAddClientTypeComplete,
    MsgWAtty, MsgRABill, MsgCCABill, MsgRAPmts, MsgCCAPmts, MsgYTDBills, MsgYTDPmts, MsgRAYTDB, MsgCCAYTDB,
    MsgShowTSC,
    QvMessageCount
};

inline const std::string QvMessagePrefix = "QV_Message_";
extern const std::array<const char*, QvMessageCount> QvMessageSuffixes;

// The numbers as registered, kept in 16 bits as the messages carry them; 0 until
// RegisterQvMessages ran (or when the message bus could not be reached).
extern std::array<std::uint16_t, QvMessageCount> QvMessageIds;

// Registers all 24 in their order. False when any of them got no number.
bool RegisterQvMessages();
