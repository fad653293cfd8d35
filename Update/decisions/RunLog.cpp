#include "Update/decisions/RunLog.h"

LogLine& LogLine::operator<<(const wchar_t* text)
{
    for (; text && *text && length_ + 1 < kCapacity; ++text)
        text_[length_++] = *text;
    text_[length_] = L'\0';
    return *this;
}

LogLine& LogLine::operator<<(const char* ascii)
{
    for (; ascii && *ascii && length_ + 1 < kCapacity; ++ascii)
        text_[length_++] = static_cast<wchar_t>(*ascii);
    text_[length_] = L'\0';
    return *this;
}

LogLine& LogLine::Number(std::uint32_t number, std::size_t width)
{
    char digits[11] = {};
    std::size_t at = 10;
    do {
        digits[--at] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number || 10 - at < width);
    return *this << digits + at;
}

std::size_t ToUtf8(const wchar_t* text, std::size_t length, char* out)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < length; ++i) {
        std::uint32_t c = static_cast<std::uint16_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length) {
            const std::uint32_t low = static_cast<std::uint16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        // The lead byte, then six bits at a time; a pair makes four bytes of six units' room.
        const int more = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        static const unsigned char kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
        out[at++] = static_cast<char>(kLead[more] | (c >> (6 * more)));
        for (int k = more - 1; k >= 0; --k)
            out[at++] = static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
    }
    return at;
}

void RunLog::Header() noexcept
{
    if (output_ && !output_->Append(kLogHeader, sizeof kLogHeader - 1))
        failed_ = true;
}

void RunLog::Line(const LogLine& line) noexcept
{
    if (!output_)
        return;
    LogLine whole;
    whole.Number(output_->Milliseconds(), 6) << " ms  " << line.Text();
    char bytes[3 * LogLine::kCapacity + 2];
    std::size_t size = ToUtf8(whole.Text(), whole.Length(), bytes);
    for (std::size_t i = 0; i < 5 && bytes[i] == '0'; ++i)
        bytes[i] = ' ';
    // One event a line, also for a message of several lines; in UTF-8 these bytes are
    // never part of another character.
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n')
            bytes[i] = ' ';
    }
    bytes[size++] = '\r';
    bytes[size++] = '\n';
    if (!output_->Append(bytes, size))
        failed_ = true;
}
