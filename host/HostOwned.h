#pragma once

// One owner for each thing the system hands out and wants back (a file, a registry key, a
// loaded DLL, a folder search): it is given back exactly once, when its owner goes or is
// closed. A second close of the same value would close whatever the system has given
// that value to since, so owners move and never copy.
namespace host {

// Traits name the value and how it is given back:
//   using Value = ...;                       // empty is Value{}, never held
//   static bool Close(Value value) noexcept; // false when the system refused
template <typename Traits>
class Owned {
public:
    using Value = typename Traits::Value;

    Owned() = default;
    explicit Owned(Value value) noexcept : value_(value) {}
    ~Owned() { Close(); }
    Owned(Owned&& other) noexcept : value_(other.Release()) {}
    Owned& operator=(Owned&& other) noexcept
    {
        if (this != &other) {
            Close();
            value_ = other.Release();
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    bool IsOpen() const { return value_ != Value{}; }
    explicit operator bool() const { return IsOpen(); }
    Value Get() const { return value_; }

    // The value, no longer owned: the caller gives it back.
    Value Release() noexcept
    {
        const Value value = value_;
        value_ = Value{};
        return value;
    }

    // Gives the value back now; true also when there was none. Empty afterwards whatever
    // the outcome.
    bool Close() noexcept { return !IsOpen() || Traits::Close(Release()); }

private:
    Value value_{};
};

} // namespace host
