#include "Update/decisions/RunLog.h"

namespace {

// The words of every event, one after another in the order of LogEvent: no address of
// their own each, so no relocation either.
#define QUORVINT_LOG_WORDS(name, format) format "\0"
constexpr char kEventWords[] = QUORVINT_LOG_EVENTS(QUORVINT_LOG_WORDS);
#undef QUORVINT_LOG_WORDS

// One terminator an event, and the literal's own: words never hold one of their own.
#define QUORVINT_LOG_COUNT(name, format) +1
constexpr int kEvents = 0 QUORVINT_LOG_EVENTS(QUORVINT_LOG_COUNT);
#undef QUORVINT_LOG_COUNT
constexpr int Terminators(const char* words, std::size_t size)
{
    int count = 0;
    for (std::size_t i = 0; i < size; ++i)
        count += words[i] == '\0';
    return count;
}
static_assert(Terminators(kEventWords, sizeof kEventWords) == kEvents + 1, "one set of words an event");

} // namespace

LogLine& LogLine::Put(LogEvent event, std::initializer_list<LogArg> args)
{
    const char* format = kEventWords;
    for (int skip = static_cast<int>(event); skip > 0; --skip) {
        while (*format++) {
        }
    }
    return Put(format, args);
}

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
        // A mark cut off at the end, or without its argument: the line ends there.
        if (!kind || arg == args.end())
            break;
        const LogArg value = *arg++;
        wchar_t digits[11];
        const wchar_t* wide = kind == 's' ? value.text : nullptr;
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

void RunLog::Header(bool newFile) noexcept
{
    if (output_ && newFile && !output_->Append(kUtf8Mark, sizeof kUtf8Mark - 1))
        failed_ = true;
    if (output_ && !output_->Append(kLogHeader, sizeof kLogHeader - 1))
        failed_ = true;
}

namespace {

// The length of `folder` when `text` begins with it, as a whole folder: letters A to Z in
// any case, as Windows takes them; else 0.
std::size_t FolderAtStart(const wchar_t* text, const wchar_t* folder)
{
    const auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
    std::size_t i = 0;
    for (; folder[i]; ++i) {
        if (fold(text[i]) != fold(folder[i]))
            return 0;
    }
    // "C:\Users\taro" is not the start of "C:\Users\taro2".
    const wchar_t next = text[i];
    return i != 0 && (next == L'\\' || next == L'\0' || next == L'"' || next == L':' || next == L',') ? i : 0;
}

} // namespace

void RunLog::Abbreviate(const wchar_t* text, LogLine& shown) const
{
    wchar_t one[2] = {};
    while (*text) {
        std::size_t longest = 0;
        const char* name = nullptr;
        for (std::size_t i = 0; i < folderCount_; ++i) {
            const std::size_t length = folders_[i].path ? FolderAtStart(text, folders_[i].path) : 0;
            if (length > longest) {
                longest = length;
                name = folders_[i].name;
            }
        }
        if (name) {
            shown.Put("%a", {name});
            text += longest;
            continue;
        }
        one[0] = *text++;
        shown.Put("%s", {one});
    }
}

void RunLog::Line(const LogLine& line) noexcept
{
    if (!output_)
        return;
    LogLine shown, whole;
    Abbreviate(line.Text(), shown);
    whole.Put(LogEvent::Time, {output_->Milliseconds(), shown.Text()});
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

namespace {

RunLog* g_abruptEndLog = nullptr;

} // namespace

void LogTheAbruptEndIn(RunLog* log) noexcept
{
    g_abruptEndLog = log;
}

void LogTheAbruptEnd(std::uint32_t code) noexcept
{
    // Taken first: should the line itself end in one of these ends, it is not tried again.
    RunLog* const log = g_abruptEndLog;
    g_abruptEndLog = nullptr;
    if (log)
        log->Say(LogEvent::ExitCode, {code});
}

void RunLog::Say(LogEvent event, std::initializer_list<LogArg> args) noexcept
{
    if (!output_)
        return;
    LogLine line;
    Line(line.Put(event, args));
}
