// The log of a run that /LOG asks for: UTF-8 text, one event a line, each with the
// milliseconds since the program started. The log never changes the outcome of a run:
// a line that cannot be written is dropped, and the log only remembers that it failed.
// Lines are put together in fixed room, without the heap: the log adds little to the
// program, and nothing it does can run out of memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "Update/decisions/LogEvents.h"

// One argument of a line; the line's format says which kind each one is.
union LogArg {
    constexpr LogArg(const wchar_t* text) : text(text) {}
    constexpr LogArg(const char* word) : word(word) {}
    constexpr LogArg(std::uint32_t number) : number(number) {}

    const wchar_t* text;   // %s: a path, a message, the player's argument; null adds nothing
    const char* word;      // %a: the log's own words, ASCII; null adds nothing
    std::uint32_t number;  // %u in decimal; %2u ... %9u with leading zeros to that width
};

// One line as it is put together; whatever does not fit is cut off.
class LogLine {
public:
    static constexpr std::size_t kCapacity = 1024;

    LogLine() { text_[0] = L'\0'; }

    // Adds `format`'s words, each mark replaced by the next of `args`: one builder for
    // every line, so that a line costs its words and its arguments, not code of its own.
    // A mark without its argument ends the line; one of another kind adds nothing.
    LogLine& Put(const char* format, std::initializer_list<LogArg> args = {});
    // The same with the event's words from the table.
    LogLine& Put(LogEvent event, std::initializer_list<LogArg> args = {});

    const wchar_t* Text() const { return text_; }
    std::size_t Length() const { return length_; }

private:
    wchar_t text_[kCapacity];
    std::size_t length_ = 0;
};

// Where the lines go: a file in the program, a string in the tests.
class LogOutput {
public:
    virtual ~LogOutput() = default;
    // False when the bytes could not all be written.
    virtual bool Append(const char* bytes, std::size_t size) = 0;
    virtual std::uint32_t Milliseconds() = 0;
};

// The first bytes of each run's log: a file is added to only when it begins with them.
constexpr char kLogHeader[] = "Quorvint Update.exe log\r\n";
// Before the first header of a new log: Notepad and the other editors players open it
// with then read it as UTF-8 whatever the code page.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// A folder of the account's that the log writes by its name, "%APPDATA%", so that a path
// shows no account's name; its path without a final separator.
struct LogFolder {
    const wchar_t* path;
    const char* name;
};

class RunLog {
public:
    // A log that is off writes nothing and never fails.
    RunLog() = default;
    // `output` null: the log was asked for but could not be opened.
    explicit RunLog(LogOutput* output) : output_(output), failed_(!output) {}

    // Lines go somewhere: the engine and the dialog are watched only then.
    bool On() const { return output_ != nullptr; }
    // A line was lost, or the file never opened.
    bool Failed() const { return failed_; }

    // Writes kLogHeader, which opens each run's lines; in a new file kUtf8Mark first.
    void Header(bool newFile = false) noexcept;
    // Writes "   123 ms  " and the line, its line breaks made spaces, and "\r\n".
    void Line(const LogLine& line) noexcept;
    // A line of one event.
    void Say(LogEvent event, std::initializer_list<LogArg> args = {}) noexcept;

    // From now on every path in `folders` or below it is written from the folder's name,
    // the longest that fits. The folders stay where they are while the log lives.
    void WriteFoldersAs(const LogFolder* folders, std::size_t count) noexcept
    {
        folders_ = folders;
        folderCount_ = count;
    }

private:
    void Abbreviate(const wchar_t* text, LogLine& shown) const;

    LogOutput* output_ = nullptr;
    bool failed_ = false;
    const LogFolder* folders_ = nullptr;
    std::size_t folderCount_ = 0;
};

// Every run's log ends with its exit code, also where the process ends at once by the
// runtime's own ends (std::terminate, a failed bounds check): this is the log they say it
// in. Null: none.
void LogTheAbruptEndIn(RunLog* log) noexcept;
// Says "exit code `code`" in that log, once; the process ends straight after.
void LogTheAbruptEnd(std::uint32_t code) noexcept;

// The UTF-8 of `length` UTF-16 units into `out`, which has room for 3 bytes a unit; a
// surrogate without its pair becomes U+FFFD. Gives the bytes written.
std::size_t ToUtf8(const wchar_t* text, std::size_t length, char* out);
