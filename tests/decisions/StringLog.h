// A log that keeps its bytes in memory, and can be made to fail like a full disk.
#pragma once
#include "Update/decisions/RunLog.h"

#include <string>

struct StringLogOutput : LogOutput {
    std::string bytes;
    bool full = false;       // every append fails, as on a full disk
    std::uint32_t now = 0;  // the clock the lines show

    bool Append(const char* data, std::size_t size) override
    {
        if (full)
            return false;
        bytes.append(data, size);
        return true;
    }
    std::uint32_t Milliseconds() override { return now; }

    bool Holds(const char* text) const { return bytes.find(text) != std::string::npos; }
};

// Text as the log writes it: UTF-8, line breaks made spaces.
inline std::string ToUtf8String(const std::wstring& text)
{
    std::string utf8(3 * text.size(), '\0');
    utf8.resize(ToUtf8(text.c_str(), text.size(), utf8.data()));
    for (char& c : utf8) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return utf8;
}
