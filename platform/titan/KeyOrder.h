#pragma once
// A key of an open file as the table compares it: its segments, each matched to the
// field of the record layout that lies exactly on it, and the key's order as bytes.
//
// The record manager orders string segments by their bytes (case-insensitive ones
// with a-z as A-Z), integer segments as signed numbers, unsigned ones as numbers, and
// a descending segment the other way round. The table needs the same order to tell
// whether a record lies in a range or still begins with the values searched for; the
// encoding below turns each segment into bytes whose plain byte order is that order.
#include <cstdint>
#include <string>
#include <vector>

namespace titan {
class TField;
}

namespace titan::detail {

struct KeySegment {
    int offset = 0;  // in the record, from 0
    int length = 0;
    std::uint8_t type = 0;  // the record manager's key type
    bool caseInsensitive = false;
    bool descending = false;
    TField* field = nullptr;  // null when no field lies exactly on the segment
};

struct KeyIndex {
    std::vector<KeySegment> segments;
};

// A segment's bytes as they lie in the record, turned into key order.
std::string EncodeSegment(const KeySegment& segment, const char* raw);
// The record bytes of the segment's lowest or highest value.
std::string RawBound(const KeySegment& segment, bool highest);

// The record's key in key order, and as a key buffer (the segments' record bytes one
// after another).
std::string RecordKey(const KeyIndex& index, const std::string& record);
std::string RawKey(const KeyIndex& index, const std::string& record);
// A key buffer in key order.
std::string EncodeKeyBuffer(const KeyIndex& index, const std::string& raw);

}  // namespace titan::detail
