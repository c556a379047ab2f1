#pragma once
// What the repairs' tests share: the case files of a data folder as text, a record a
// line, for comparing with the files expected.
#include <string>

#include "testsupport/DataFolder.h"

namespace repairstest {

// Every record of the eight case files in key 0 order, each line the file's name and the
// record: printable bytes as they are, every other byte (and the backslash) as \xNN.
inline std::string CaseFiles(const testsupport::DataFolder& data) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char* f : {"Ycase.lf", "Fee.lf", "Hfee.lf", "Bill.lf", "Hbill.lf", "Fsplit.lf", "Cdesc.lf",
                          "Caseaddr.lf"}) {
        for (const std::string& record : data.Records(f)) {
            text += std::string(f) + " ";
            for (const unsigned char c : record) {
                if (c >= 0x20 && c < 0x7F && c != '\\') {
                    text += static_cast<char>(c);
                } else {
                    text += "\\x";
                    text += digits[c >> 4];
                    text += digits[c & 15];
                }
            }
            text += "\n";
        }
    }
    return text;
}

}  // namespace repairstest
