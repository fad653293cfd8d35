#pragma once
#include <string>

namespace VLib3 {

// printf-style formatting into a narrow string; longer results are cut to 1022 characters.
// The library's own; the program does not call it.
std::string StrFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Conversions between the system's ANSI code page and UTF-16. They stop at the first
// NUL; characters the code page lacks become its default character. The library's own;
// the program does not call them.
std::wstring ToWide(const std::string& narrow);
std::string ToNarrow(const std::wstring& wide);
std::string ToNarrow(const wchar_t* wide);

// A path argument given in either width that yields the wide form. Lives for one call.
// The library's own; the program passes wide paths.
class PathArg {
public:
    explicit PathArg(const char* narrow) : narrow_(narrow) {}
    explicit PathArg(const wchar_t* wide) : wide_(wide) {}
    PathArg(const PathArg&) = delete;
    PathArg& operator=(const PathArg&) = delete;

    // Valid until the next call or the object's end.
    const wchar_t* GetWide();

private:
    const char* narrow_ = nullptr;
    const wchar_t* wide_ = nullptr;
    std::wstring cache_;
};

} // namespace VLib3
