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

// ---- Requests of the sibling programs -------------------------------------------------
// The seven code tables a sibling may ask the main window to open, in the order the
// completions are answered.
enum TableRequest : int {
    ReqNarrCode, ReqDept, ReqCaseType, ReqStmtMsg, ReqGroupCode, ReqOfficeCode, ReqClientType, TableRequestCount
};
struct TableRequestDef {
    QvMessage request;
    QvMessage completion;
    const char* item;            // the Tables popup's item the request clicks
    const char* completionText;  // the name of the completion's atom
};
extern const std::array<TableRequestDef, TableRequestCount> TableRequests;

// NarrCodeRequested .. ClientTypeRequested, by TableRequest.
extern std::array<bool, TableRequestCount> TableRequested;
// The group type a group request asked for (the help context of the popup's "Groups").
extern int GroupsHelpContext;
// The statement-format table a ShowTSC request named, for the statement editor to open on.
extern std::string RequestedTscTable;

// The request a message number asks for; -1 for any other.
int TableRequestOf(std::uint16_t message);
// The message a number is, by registration; -1 when it is none of the 24.
int QvMessageOf(std::uint16_t message);
// The first pending request, cleared (and for the group the help context reset); -1
// when none is pending.
int TakeFirstPendingRequest();
// The group type a group request's text asks for: its 45th character as a number
// (EConvertError when it is not a digit); a text shorter than that asks for type 0.
int GroupTypeFromText(const std::string& text);

void ResetTableRequests();
