#include "Update/decisions/RunLog.h"

LogLine& LogLine::Put(const char* format, std::initializer_list<LogArg> args)
{
    const LogArg* arg = args.begin();
    for (; *format; ++format) {
        if (*format != '%') {
            if (length_ + 1 < kCapacity)
                text_[length_++] = static_cast<unsigned char>(*format);
            continue;
        }
        // A width digit, then the kind; the digits are put down from the right.
        std::size_t width = 1;
        if (format[1] >= '1' && format[1] <= '9')
            width = static_cast<std::size_t>(*++format - '0');
        const char kind = *++format;
        const LogArg value = *arg++;
        wchar_t digits[11];
        const wchar_t* wide = value.text;
        const char* narrow = nullptr;
        if (kind == 'a') {
            wide = nullptr;
            narrow = value.word;
        } else if (kind == 'u') {
            std::size_t at = 10;
            digits[at] = L'\0';
            std::uint32_t number = value.number;
            do {
                digits[--at] = static_cast<wchar_t>(L'0' + number % 10);
                number /= 10;
            } while (number || 10 - at < width);
            wide = digits + at;
        }
        for (; wide && *wide && length_ + 1 < kCapacity; ++wide)
            text_[length_++] = *wide;
        for (; narrow && *narrow && length_ + 1 < kCapacity; ++narrow)
            text_[length_++] = static_cast<unsigned char>(*narrow);
    }
    text_[length_] = L'\0';
    return *this;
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
    whole.Put("%6u ms  %s", {output_->Milliseconds(), line.Text()});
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

void RunLog::Say(const char* format, std::initializer_list<LogArg> args) noexcept
{
    if (!output_)
        return;
    LogLine line;
    Line(line.Put(format, args));
}
