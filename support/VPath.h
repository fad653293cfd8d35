#pragma once
#include "support/RuntimeError.h"

#include <cstddef>
#include <string>

namespace VLib3 {

// What VPath raises for a text of 260 characters or more, so that callers can tell an
// over-long path from other failures without reading the message.
class VPathTooLong : public VRuntimeError {
public:
    VPathTooLong() noexcept : VRuntimeError("Err VPath::Create Over _MAX_PATH") {}
};

// A path in a fixed buffer of MAX_PATH wide characters, copied as a plain value.
// The only separator is '\'; the only failure is a text of 260 characters or more.
class VPath {
public:
    static constexpr std::size_t kCapacity = 260;

    VPath() { text_[0] = L'\0'; }
    explicit VPath(const wchar_t* text) : VPath() { Create(text); }

    void Create(const wchar_t* text);
    const wchar_t* Text() const { return text_; }
    bool IsEmpty() const { return text_[0] == L'\0'; }
    std::size_t Length() const;

    bool IsDriveRoot() const;
    bool ToParent();
    void Append(const wchar_t* component);
    // Whether Append(component) would fit, for callers that skip rather than fail.
    bool CanAppend(const wchar_t* component) const;

private:
    std::wstring Joined(const wchar_t* component) const;

    wchar_t text_[kCapacity];
};

} // namespace VLib3
