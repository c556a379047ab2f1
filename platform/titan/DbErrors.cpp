/*
 * Turns a record manager status into the components' message and exception; a status without a
 * text gives only "Btrieve Status N".
 */
#include "platform/titan/DbErrors.h"

#include "platform/btrieve/Btrieve.h"

namespace titan {

std::string BtrieveErrorText(int status) {
    std::string text = "Btrieve Status " + std::to_string(status);
    const std::string_view meaning = btrieve::StatusText(status);
    if (!meaning.empty()) text += ": " + std::string(meaning);
    return text;
}

void BtrieveError(int status) { throw EDatabaseError(BtrieveErrorText(status), status); }

}  // namespace titan
