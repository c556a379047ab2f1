/*
 * Turns a status number into its one-line English description by a binary search over a constant
 * table. The table is kept in ascending order of status, a compile-time check holds it to that
 * order, and the lookup relies on it. Numbers may have gaps, so a caller has to expect an empty
 * answer for a status that has no entry. The lookup allocates nothing and changes no state, so
 * calls from several threads need no lock.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "platform/btrieve/Btrieve.h"

namespace btrieve {

namespace {

// The record manager's documented descriptions, one line each, in status order.
constexpr std::pair<int, std::string_view> kTexts[] = {
    {1, "The operation parameter is invalid"},
    {2, "The application encountered an I/O error"},
    {3, "The file is not open"},
    {4, "The application cannot find the key value"},
    {5, "The record has a key field containing a duplicate key value"},
    {6, "The key number parameter is invalid"},
    {7, "The key number has changed"},
    {8, "The current positioning is invalid"},
    {9, "The operation encountered the end-of-file"},
    {10, "The key field is not modifiable"},
    {11, "The specified filename is invalid"},
    {12, "The MicroKernel cannot find the specified file"},
    {13, "The MicroKernel cannot find the extended file"},
    {14, "The MicroKernel cannot create or open the pre-image file"},
    {15, "The MicroKernel encountered an I/O error on the pre-image file"},
    {16, "The MicroKernel encountered an expansion error"},
    {17, "The MicroKernel encountered a close error"},
    {18, "The disk is full"},
    {19, "The MicroKernel encountered an unrecoverable error"},
    {20, "The MicroKernel or Btrieve Requester is inactive"},
    {21, "The key buffer parameter is too short"},
    {22, "The data buffer parameter is too short"},
    {23, "The position block parameter is not 128 bytes long"},
    {24, "The page size or data buffer size is invalid"},
    {25, "The application cannot create the specified file"},
    {26, "The number of keys specified is invalid"},
    {27, "The key position is invalid"},
    {28, "The record length is invalid"},
    {29, "The key length is invalid"},
    {30, "The file specified is not a MicroKernel file"},
    {31, "The file is already extended"},
    {32, "The file cannot be extended"},
    {33, "The MicroKernel cannot unload"},
    {34, "The specified extension name is invalid"},
    {35, "The application encountered a directory error"},
    {36, "The application encountered a transaction error"},
    {37, "Another transaction is active"},
    {38, "The MicroKernel encountered a transaction control file I/O error"},
    {39, "A Begin Transaction operation must precede an End/Abort Transaction operation"},
    {40, "The file access request exceeds the maximum number of files allowed"},
    {41, "The MicroKernel does not allow the attempted operation"},
    {42, "A file previously opened in Accelerated mode was not closed"},
    {43, "The specified record address is invalid"},
    {44, "The specified key path is invalid"},
    {45, "The specified key flags are invalid"},
    {46, "Access to the requested file is denied"},
    {47, "The number of files opened exceeds the maximum allowed"},
    {48, "The alternate collating sequence definition is invalid"},
    {49, "The extended key type is invalid"},
    {50, "The file owner is already set"},
    {51, "The owner name is invalid"},
    {52, "An error occurred while writing to the cache"},
    {53, "The language interface version is invalid"},
    {54, "The variable-length portion of the record is corrupt"},
    {55, "The application specified an invalid attribute for an AUTOINCREMENT key"},
    {56, "An index is incomplete"},
    {57, "An expanded memory error occurred"},
    {58, "The compression buffer length is too short"},
    {59, "The specified file already exists"},
    {60, "The specified reject count has been reached"},
    {61, "The work space is too small"},
    {62, "The descriptor is incorrect"},
    {63, "The data buffer parameter specified on an Insert Extended operation is invalid"},
    {64, "The filter limit has been reached"},
    {65, "The field offset is incorrect"},
    {74, "The MicroKernel aborted the transaction"},
    {77, "The application encountered a wait error"},
    {78, "The MicroKernel detected a deadlock condition"},
    {79, "A programming error occurred"},
    {80, "The MicroKernel encountered a record-level conflict"},
    {81, "The MicroKernel encountered a lock error"},
    {82, "The MicroKernel lost positioning"},
    {83, "The MicroKernel attempted to update or delete a record that was read outside the transaction"},
    {84, "The record or page is locked"},
    {85, "The file is locked"},
    {86, "The file table is full"},
    {87, "The handle table is full"},
    {88, "The application encountered an incompatible mode error"},
    {90, "The redirected device table is full"},
    {91, "The application encountered a server error"},
    {92, "The transaction table is full"},
    {93, "The record lock types are incompatible"},
    {94, "The application encountered a permission error"},
    {95, "The session is no longer valid"},
    {96, "A communications environment error occurred"},
    {97, "The data message is too small"},
    {98, "An internal transaction error occurred"},
    {100, "No cache buffers are available"},
    {101, "Insufficient operating system memory is available"},
    {102, "Insufficient stack space is available"},
    {103, "The chunk offset is too big"},
    {104, "The MicroKernel does not recognize the locale"},
    {1016, "The MicroKernel is already initialized"},
};

// The binary search in StatusText gives wrong answers on an unsorted table, so a misplaced row
// stops the build here: 77 entered before 74, for example, does not compile. The comparison is a
// strict less-than, so two neighbouring rows with the same number still pass, and the lookup would
// then find the first of them. New statuses therefore go in at their numeric place and once each.
static_assert(std::is_sorted(std::begin(kTexts), std::end(kTexts),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));

}  // namespace

// The view points into a string literal of the table, so it stays valid for the whole run and the
// caller neither copies nor frees it. A status without a row, such as 0, gives a default view,
// whose length is 0 and whose data pointer is null: test it with empty() before handing data() to
// anything that expects a C string.
std::string_view StatusText(int status) {
    // Finds the first row whose number is not below the status, in about seven comparisons. The
    // comparison takes a row on the left and a plain int on the right, so no dummy pair has to be
    // built for the search. For 75 it passes 74 and stops at the row for 77.
    const auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), status,
                                     [](const auto& entry, int s) { return entry.first < s; });
    // The end test has to come first: for a status above 1016 the search runs off the table and
    // there is no row to look at. Within the table a missing number lands on the next higher one,
    // 89 on 90 for example, and the second test keeps that neighbour's text from being returned.
    if (it == std::end(kTexts) || it->first != status) return {};
    return it->second;
}

}  // namespace btrieve
