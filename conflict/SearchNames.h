#pragma once
// The search-name work file of a check on a list of names: made fresh for each run in
// the data folder from the template CsTime.clo, under "CS" + a time code + the
// workstation's WSID, filled with the conflict file's names of a client or matter and
// with additional names drawn from the client's last name and the matter's
// descriptions, read by the check and deleted after it.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "conflict/ConfDM.h"

namespace conflict {

// The last write was today and less than 8 hours before now (by the hour of the clock).
bool IsRecentSearchFile(std::time_t lastWrite, std::time_t now);

class TSearchNameFile {
public:
    TSearchNameFile(TConfDM& dm, std::string programFolder, std::string wsid);

    std::string SearchFileName;  // within the data folder; empty when no file is current
    std::string SearchFileCode;
    int SearchNameCount = 0;
    std::string DuplicateMark;  // written into Duplicate by PostSrchName
    std::string AddNamesClient, AddNamesMatter;

    // The clock, and the wait for it to move on while a recent file holds the name.
    std::function<std::time_t()> Now = [] { return std::time(nullptr); };
    std::function<void()> Pause;

    bool CreateCSFile();
    // What the open work file holds of a last name (in capitals, padded to 30): nothing,
    // the last name with other first names only, or the name itself (with byFirstName,
    // the last name with that first name; without, the last name).
    enum class THeld { Nothing, LastName, Name };
    THeld Holds(const std::string& lastNameCaps, const std::string& firstName, bool byFirstName);
    // The current record of Conflict2TB as a search name of the client and matter.
    bool PostSrchName(const std::string& client, const std::string& matter);
    // The names of the client's entries in the conflict file (of one matter, or of all
    // of them), each once: a last name already held with another first name goes in
    // marked as a duplicate, searched in the conflict file only. False when one could
    // not be written (its message shown).
    bool GetSearchNamesFromConflict(const std::string& client, const std::string& matter, bool allMatters,
                                    bool byFirstName);
    // The additional names of AddNamesClient and AddNamesMatter: at most 21 words.
    std::vector<std::string> GetAddSearchNames();
    // A new work file holding the names kept by the user.
    bool PostAdditionalNames(const std::vector<std::string>& names);
    void DeleteSearchFile();
    std::string Path() const { return dm_.DataPath() + "\\" + SearchFileName; }

private:
    TConfDM& dm_;
    std::string programFolder_;
    std::string wsid_;
};

}  // namespace conflict
