#pragma once
// The right test of the main window's items: with the security module on, an item does
// its work only when one of its flags is "Y"; otherwise the user is told and it does
// nothing. With the module off (first parameter "#") no right is tested.
#include <initializer_list>
#include <string>
#include <vector>

#include "mainwin/MenuTable.h"

// True when the item may run; false after NoAccessMsg.
bool ItemAllowed(std::initializer_list<const std::string*> flags);
// The same for the rights of the menu table; no rights at all lets the item run.
bool ItemAllowed(const std::vector<RightRef>& rights);
