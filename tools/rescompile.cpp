// Build-time compiler of the table-definition resources:
//
//   rescompile --catalogue catalogue.txt --binary-dir DIR --cpp OUT.cpp SOURCE.rec...
//
// Checks every source against the catalogue and itself, writes each resource's binary
// form to DIR/NAME.res and a C++ source that embeds them all. Any error is reported
// with its file and line, nothing is written, and the exit status is 1.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "resources/compiler/RecordSource.h"

namespace stdfs = std::filesystem;

namespace {

bool ReadWholeFile(const stdfs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

// Written beside the target and renamed over it, so that an interrupted build never
// leaves half a file that a later build would take as up to date.
bool WriteWholeFile(const stdfs::path& path, const std::string& bytes) {
    stdfs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    stdfs::rename(temp, path, ec);
    return !ec;
}

int Usage() {
    std::cerr << "usage: rescompile --catalogue FILE --binary-dir DIR --cpp FILE SOURCE.rec...\n";
    return 2;
}

std::string UpperAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string cataloguePath, binaryDir, cppPath;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--catalogue") {
            if (!value(cataloguePath)) return Usage();
        } else if (a == "--binary-dir") {
            if (!value(binaryDir)) return Usage();
        } else if (a == "--cpp") {
            if (!value(cppPath)) return Usage();
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else {
            sources.push_back(a);
        }
    }
    if (cataloguePath.empty() || binaryDir.empty() || cppPath.empty() || sources.empty()) return Usage();

    std::vector<std::string> errors;
    std::string text;
    if (!ReadWholeFile(cataloguePath, text)) {
        std::cerr << cataloguePath << ": cannot be read\n";
        return 1;
    }
    const resources::Catalogue catalogue = resources::ParseCatalogue(text, cataloguePath, errors);

    std::vector<resources::RecordSource> records;
    for (const std::string& source : sources) {
        if (!ReadWholeFile(source, text)) {
            errors.push_back(source + ": cannot be read");
            continue;
        }
        const std::size_t before = errors.size();
        resources::RecordSource record = resources::ParseRecordSource(text, source, errors);
        if (errors.size() != before) continue;
        // One file per record type, named after it: a misnamed copy would otherwise
        // silently stand in for another layout.
        const std::string stem = stdfs::path(source).stem().string();
        if (UpperAscii(stem) != record.name) {
            errors.push_back(source + ": defines " + record.name + " but is named " + stem);
        }
        resources::CheckRecordSource(record, catalogue, errors);
        records.push_back(std::move(record));
    }
    resources::CheckCatalogueCoverage(records, catalogue, cataloguePath, errors);

    if (!errors.empty()) {
        for (const std::string& e : errors) std::cerr << e << '\n';
        std::cerr << "rescompile: " << errors.size() << " error(s); nothing written\n";
        return 1;
    }

    std::map<std::string, std::string> encoded;
    for (const resources::RecordSource& r : records) encoded[r.name] = resources::EncodeTableResource(r);

    std::error_code ec;
    stdfs::create_directories(binaryDir, ec);
    if (ec) {
        std::cerr << binaryDir << ": " << ec.message() << '\n';
        return 1;
    }
    for (const auto& [name, bytes] : encoded) {
        const stdfs::path out = stdfs::path(binaryDir) / (name + ".res");
        if (!WriteWholeFile(out, bytes)) {
            std::cerr << out.string() << ": cannot be written\n";
            return 1;
        }
    }
    if (!WriteWholeFile(cppPath, resources::GenerateEmbeddingSource(encoded))) {
        std::cerr << cppPath << ": cannot be written\n";
        return 1;
    }
    return 0;
}
