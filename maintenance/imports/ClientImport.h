#pragma once
// The client import: new clients for YClient.lf from a tab-delimited file in the field
// order saved in ClImpFmt. A code already among the clients or the deleted clients
// (ClntSave.lf) is refused.
#include <array>
#include <string>
#include <vector>

#include "maintenance/imports/ImportRun.h"
#include "maintenance/records/SideRecs.h"
#include "platform/titan/Table.h"

namespace imports {

// The importable fields as the field list shows them; an entry's number is its place.
extern const std::array<std::string, 24> ClientFieldEntries;
inline constexpr int ClientFiller = 23;
inline constexpr std::size_t MaxClientEntries = 50;
inline const std::string ClientFormatFile = "ClImpFmt";

// The message for a client format without the code or the last name; empty when both
// are there.
std::string ClientMissingFieldsMessage(const std::vector<TFormatEntry>& entries);
// True when the field may not join the list's short names: the state or ZIP with the
// combined State/Zip field, or the other way round (the message is shown).
bool StateZIPConflict(int field, const std::vector<std::string>& shortNames);

inline constexpr int ClientExists = 1, ClientCodeBad = 2, ClientThresholdBad = 4, ClientLastNameBlank = 16;

class TClientImport : public TImportRun {
public:
    explicit TClientImport(std::string dataPath);
    ~TClientImport() override;

    // The field order of the run, from the format text.
    void SetFormat(const std::string& format);

    // The record the last line converted to (valid when it was accepted).
    const TClientRec& Client() const { return client_; }
    // True when the current client code is among the clients or the deleted clients.
    bool DoesClientExist(const std::string& code);

    titan::TTable ClientTB{"ClientTB"};
    titan::TTable ClientSaveTB{"ClientSaveTB"};

protected:
    bool OpenFiles() override;
    void CloseFiles() override;
    int PrepForQv(const std::string& line) override;
    void WriteRecords() override;
    std::string ReasonText(int bit) const override;

private:
    std::vector<TFormatEntry> entries_;
    TClientRec client_;
    bool haveSave_ = false;
};

}  // namespace imports
