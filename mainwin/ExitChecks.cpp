/*
 * Keeps the hourglass up while running programs are listed, and goes on blanking the remaining
 * security values when one write fails.
 */
#include "mainwin/ExitChecks.h"

#include "core/RegSettings.h"
#include "core/RegerLogic.h"
#include "core/UserRights.h"
#include "mainwin/Cursor.h"

bool AreOthersLoaded(const std::string& caller) {
    HourglassCursor hourglass;
    return ListRunningSuitePrograms(caller);
}

bool BlankSecurityFromReg() {
    bool result = true;
    for (const std::string& name : VelValueNames) result = WriteHostValue(name, ClearedSecurityValue);
    return result;
}
