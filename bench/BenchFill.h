#pragma once
// Filling a benchmark's data file through the record manager: one transaction of
// inserts, and an abort of the benchmark when any step fails.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <stdlib.h>

#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"

namespace benchfill {

inline void Require(bool ok, const char* program, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s: %s failed\n", program, what);
    std::abort();
}

// count records of file in folder (the system's form of the path), record(i) each.
inline void Fill(const char* program, const std::string& folder, const std::string& file, int count,
                 const std::function<std::string(int)>& record) {
    char name[btrieve::MaxKeyLength + 1] = {};
    const std::string path = folder + "\\" + file;
    std::strncpy(name, path.c_str(), btrieve::MaxKeyLength);
    unsigned char pb[btrieve::PositionBlockSize] = {};
    unsigned char none[btrieve::PositionBlockSize] = {};
    int length = 0;
    Require(BTRV(btrieve::OpOpen, pb, nullptr, &length, name, 0) == btrieve::StatusOk, program, "open");
    Require(BTRV(btrieve::OpBeginTransaction, none, nullptr, &length, nullptr, 0) == btrieve::StatusOk, program,
            "begin");
    for (int i = 0; i < count; ++i) {
        std::string r = record(i);
        length = static_cast<int>(r.size());
        char key[btrieve::MaxKeyLength + 1] = {};
        Require(BTRV(btrieve::OpInsert, pb, r.data(), &length, key, 0) == btrieve::StatusOk, program, "insert");
    }
    Require(BTRV(btrieve::OpEndTransaction, none, nullptr, &length, nullptr, 0) == btrieve::StatusOk, program,
            "commit");
    BTRV(btrieve::OpClose, pb, nullptr, &length, nullptr, 0);
}

// A fresh QUORVANT_HOME under /tmp with its data folder; the folder in the system's form.
inline std::string MakeDataFolder(const char* program) {
    std::string home = std::string("/tmp/") + program + ".XXXXXX";
    Require(mkdtemp(home.data()) != nullptr, program, "mkdtemp");
    setenv("QUORVANT_HOME", home.c_str(), 1);
    std::filesystem::create_directories(home + "/data");
    std::string data = "Z:" + home + "/data";
    for (char& c : data)
        if (c == '/') c = '\\';
    return data;
}

}  // namespace benchfill
