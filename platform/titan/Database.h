#pragma once
// The database component: a record-manager alias, and the transactions of the process.
//
// An alias is a registry key \Software\Titan\Btrieve\Aliases\<name> (under
// HKEY_LOCAL_MACHINE) whose value PhysicalName is the data folder. The folder is read
// again whenever it is needed, so a database connected before the alias was corrected
// follows the correction.
//
// The record manager keeps one transaction per process, and it covers every file the
// process writes while it is open: the tables of this database, other tables, and the
// files the direct record layer writes by its own calls. Commit makes all of them
// durable together; Rollback (or a commit that fails) undoes all of them, and the open
// tables of this database end their edits and read their current records again.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace titan {

class TTable;

class TDatabase {
public:
    TDatabase();
    explicit TDatabase(std::string name);
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    std::string Name;  // the component's name
    // The name tables give as their DatabaseName; it is also the alias unless
    // AliasName says otherwise. Set while disconnected.
    void SetDatabaseName(std::string databaseName);
    const std::string& DatabaseName() const { return databaseName_; }
    void SetAliasName(std::string aliasName);
    const std::string& AliasName() const { return aliasName_; }
    std::string Alias() const { return aliasName_.empty() ? databaseName_ : aliasName_; }
    bool LoginPrompt = false;
    std::string SessionName;
    // Concurrent transactions lock the records they change; exclusive ones the files.
    bool Concurrent = true;

    // Connecting needs the alias: "Unknown database: <alias>" when its key or its
    // PhysicalName is missing or cannot be read.
    void Open();
    // Rolls back an open transaction and closes the tables of this database.
    void Close();
    void SetConnected(bool connected);
    bool Connected() const { return connected_; }
    // The alias's folder as the registry holds it now.
    std::string Directory() const;

    // A transaction that cannot be started (one is open already, in this component or
    // through the direct record layer) raises the record manager's status text.
    // StartTransaction connects first when needed.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }

    const std::vector<TTable*>& Tables() const { return tables_; }

    // The database component of that name, if one exists in the process.
    static TDatabase* Find(std::string_view databaseName);
    // The folder of an alias; empty when the alias is unknown.
    static std::string AliasDirectory(std::string_view alias);
    static std::optional<std::string> ReadAlias(std::string_view alias);

private:
    friend class TTable;
    void Attach(TTable* table);
    void Detach(TTable* table);
    void AfterRollback();

    std::string databaseName_, aliasName_;
    bool connected_ = false;
    bool inTransaction_ = false;
    std::vector<TTable*> tables_;
};

// The registry key of an alias.
std::string AliasKey(std::string_view alias);

}  // namespace titan
