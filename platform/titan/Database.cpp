/*
 * Tracks the live database components, checks their alias in the registry, and drives the record
 * manager's transactions through BTRV. Opening only proves that the alias can be read; no file is
 * touched until a table or a transaction needs it. Tables attach themselves to tables_, and that
 * list is what Close empties and what a rollback walks to bring each table back in step. The flag
 * inTransaction_ records whether this component began the open transaction, and Commit and
 * Rollback refuse to act without it.
 */
#include "platform/titan/Database.h"

#include <algorithm>
#include <exception>

#include "platform/btrieve/Btrieve.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/DbErrors.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"

namespace titan {
namespace {

// Built on first use, so a component constructed during static initialisation can already
// register, and the list outlives it.
std::vector<TDatabase*>& Databases() {
    static std::vector<TDatabase*> all;
    return all;
}

// A transaction call: no file, position block or buffers.
int TransactionCall(int operation) {
    unsigned char positionBlock[btrieve::PositionBlockSize] = {};
    char key[btrieve::MaxKeyLength + 1] = {};
    int length = 0;
    return BTRV(operation, positionBlock, nullptr, &length, key, 0);
}

}  // namespace

std::string AliasKey(std::string_view alias) { return "\\Software\\Titan\\Btrieve\\Aliases\\" + std::string(alias); }

TDatabase::TDatabase() { Databases().push_back(this); }

TDatabase::TDatabase(std::string name) : TDatabase() { Name = std::move(name); }

// A destructor must not let an exception out, and the component has to leave the list even when
// Close failed, or Find would return a dangling pointer.
TDatabase::~TDatabase() {
    try {
        Close();
    } catch (...) {
        // Nobody is left to hear about it.
    }
    auto& all = Databases();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void TDatabase::SetDatabaseName(std::string databaseName) {
    if (connected_) throw EDatabaseError(Name + ": Cannot perform this operation on an open database");
    databaseName_ = std::move(databaseName);
}

void TDatabase::SetAliasName(std::string aliasName) {
    if (connected_) throw EDatabaseError(Name + ": Cannot perform this operation on an open database");
    aliasName_ = std::move(aliasName);
}

// No value means that the key or PhysicalName could not be read; an empty PhysicalName still comes
// back as a string.
std::optional<std::string> TDatabase::ReadAlias(std::string_view alias) {
    if (rtl::Trim(alias).empty()) return std::nullopt;
    win::Registry reg(win::RootKey::HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(AliasKey(rtl::Trim(alias)))) return std::nullopt;
    const win::ReadResult physical = reg.ReadString("PhysicalName");
    if (!physical.ok()) return std::nullopt;
    return physical.value;
}

std::string TDatabase::AliasDirectory(std::string_view alias) { return rtl::Trim(ReadAlias(alias).value_or("")); }

std::string TDatabase::Directory() const { return AliasDirectory(Alias()); }

TDatabase* TDatabase::Find(std::string_view databaseName) {
    for (TDatabase* d : Databases())
        if (rtl::SameText(d->databaseName_, databaseName)) return d;
    return nullptr;
}

void TDatabase::Open() {
    if (connected_) return;
    if (rtl::Trim(Alias()).empty()) throw EDatabaseError((Name.empty() ? "" : Name + ": ") + "Missing DatabaseName property");
    if (!ReadAlias(Alias())) throw EDatabaseError("Unknown database: " + Alias());
    connected_ = true;
}

// The rollback comes first because it refreshes the tables still on the list. A failure does not
// stop the rest: the first one is kept and raised once everything is closed.
void TDatabase::Close() {
    if (!connected_) return;
    std::exception_ptr failure;
    if (inTransaction_) {
        try {
            Rollback();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Closing a table takes it off the list.
    while (!tables_.empty()) {
        TTable* t = tables_.back();
        try {
            t->Close();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        // Needed when Close threw before the table left the list; without it the loop would not
        // end.
        Detach(t);
    }
    connected_ = false;
    if (failure) std::rethrow_exception(failure);
}

void TDatabase::SetConnected(bool connected) {
    if (connected)
        Open();
    else
        Close();
}

void TDatabase::StartTransaction() {
    if (!connected_) Open();
    const int op = btrieve::OpBeginTransaction + (Concurrent ? btrieve::ConcurrentTransaction : 0);
    // The flag is set only after success, so a refused start leaves nothing for Close to roll
    // back.
    if (const int status = TransactionCall(op); status != btrieve::StatusOk) BtrieveError(status);
    inTransaction_ = true;
}

void TDatabase::Commit() {
    // Only a transaction of this component: another one (the direct record layer's) is
    // its owner's to end.
    if (!inTransaction_) BtrieveError(btrieve::StatusNoTransaction);
    const int status = TransactionCall(btrieve::OpEndTransaction);
    // Cleared before anything can throw, so that a later Close does not try to abort a finished
    // transaction.
    inTransaction_ = false;
    if (status != btrieve::StatusOk) {
        // The record manager has undone the transaction.
        AfterRollback();
        BtrieveError(status);
    }
}

void TDatabase::Rollback() {
    if (!inTransaction_) BtrieveError(btrieve::StatusNoTransaction);
    const int status = TransactionCall(btrieve::OpAbortTransaction);
    inTransaction_ = false;
    AfterRollback();
    if (status != btrieve::StatusOk) BtrieveError(status);
}

void TDatabase::AfterRollback() {
    std::exception_ptr failure;
    // A copy, because a table that closes here detaches itself and would upset a loop over
    // tables_.
    const std::vector<TTable*> tables = tables_;
    for (TTable* t : tables) {
        try {
            t->AfterRollback();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void TDatabase::Attach(TTable* table) {
    // Attaching twice leaves one entry, so a rollback reaches a table once.
    if (std::find(tables_.begin(), tables_.end(), table) == tables_.end()) tables_.push_back(table);
}

void TDatabase::Detach(TTable* table) { tables_.erase(std::remove(tables_.begin(), tables_.end(), table), tables_.end()); }

}  // namespace titan
