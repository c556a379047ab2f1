#pragma once
// A string of fixed capacity: assigning a longer text keeps its first N characters,
// as the program's one- and two-character variables (the WSID, a drive letter) do.
#include <string>
#include <string_view>

template <std::size_t N>
class ShortStr {
public:
    ShortStr() = default;
    ShortStr(std::string_view s) : value_(s.substr(0, N)) {}
    ShortStr& operator=(std::string_view s) { value_.assign(s.substr(0, N)); return *this; }
    ShortStr& operator=(const std::string& s) { return *this = std::string_view(s); }
    ShortStr& operator=(const char* s) { return *this = std::string_view(s); }
    operator const std::string&() const { return value_; }
    const std::string& str() const { return value_; }
    bool empty() const { return value_.empty(); }
    friend bool operator==(const ShortStr& a, std::string_view b) { return a.value_ == b; }

private:
    std::string value_;
};

template <std::size_t N>
std::string operator+(const std::string& a, const ShortStr<N>& b) { return a + b.str(); }
template <std::size_t N>
std::string operator+(const ShortStr<N>& a, const std::string& b) { return a.str() + b; }
template <std::size_t N>
std::string operator+(const char* a, const ShortStr<N>& b) { return a + b.str(); }
template <std::size_t N>
std::string operator+(const ShortStr<N>& a, const char* b) { return a.str() + b; }
