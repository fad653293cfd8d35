#include "support/Text.h"

#include "host/HostText.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>

namespace VLib3 {

std::string StrFormat(const char* format, ...)
{
    char buffer[1024];
    buffer[1023] = '\0';
    std::va_list args;
    va_start(args, format);
    host::FormatTruncated(buffer, 1023, format, args);
    va_end(args);
    return std::string(buffer);
}

std::wstring ToWide(const std::string& narrow)
{
    return host::MultiByteToWide(host::AnsiCodePage(), narrow.c_str(), std::strlen(narrow.c_str()));
}

std::string ToNarrow(const std::wstring& wide)
{
    return host::WideToMultiByte(host::AnsiCodePage(), wide.c_str(), std::wcslen(wide.c_str()));
}

std::string ToNarrow(const wchar_t* wide)
{
    return ToNarrow(std::wstring(wide));
}

const wchar_t* PathArg::GetWide()
{
    if (wide_)
        return wide_;
    if (!narrow_)
        return L"";
    cache_ = ToWide(std::string(narrow_));
    return cache_.c_str();
}

} // namespace VLib3
