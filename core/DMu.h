#pragma once
// The main data module: the database component on the data folder's alias. Posting,
// unposting and the repairs start their transactions on it; a transaction covers the
// tables of the alias and every file the direct record layer writes meanwhile, and
// commits or rolls back all of them.
#include "platform/titan/Database.h"

class TDM {
public:
    // Creating the module runs DMCreate. As with every data module, a failure there
    // is shown and the program goes on: without the alias the database stays
    // unconnected (the start-up's registry check then reports the incomplete
    // settings), and the first transaction connects it once the alias exists.
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    void DMCreate();

    titan::TDatabase QvDB;
};

// The one instance, created first at start-up and kept until the program ends.
extern TDM* DM;

namespace titan {
class TTable;
}

// Opens a data module's table unless it is open. A failure is shown (error, OK) with the
// reason and the table's file, "can't be opened.", and gives false.
bool OpenModuleTable(titan::TTable& table);
