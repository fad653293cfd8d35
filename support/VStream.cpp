#include "support/VStream.h"

#include "support/RuntimeError.h"

#include <cstdio>

namespace VLib3 {
namespace {

constexpr const char* kReadError = "VIStream Read Err!!";
constexpr const char* kWriteError = "VOStream Write Err!!";

void ReadExactly(VIStream& stream, void* buffer, std::int32_t count)
{
    if (stream.ReadRaw(buffer, count) < count)
        ThrowRuntimeError(kReadError);
}

void WriteExactly(VOStream& stream, const void* buffer, std::int32_t count)
{
    if (stream.WriteRaw(buffer, count) < count)
        ThrowRuntimeError(kWriteError);
}

template <typename T>
void ReadValue(VIStream& stream, T& value)
{
    ReadExactly(stream, &value, sizeof value);
}

template <typename T>
void WriteValue(VOStream& stream, const T& value)
{
    WriteExactly(stream, &value, sizeof value);
}

// Reads a body announced by a 16-bit count into a scratch area that holds the largest
// count, so no allocation ever follows a number read from the stream.
template <typename String>
void ReadCounted(VIStream& stream, String& value)
{
    using Unit = typename String::value_type;
    value.clear();
    std::uint16_t count = 0;
    ReadValue(stream, count);
    if (count == 0)
        return;
    Unit scratch[65536];
    ReadExactly(stream, scratch, count * static_cast<std::int32_t>(sizeof(Unit)));
    value.append(scratch, count);
}

// A longer text has no faithful form behind a 16-bit count: refuse it before writing
// anything rather than store a cut text.
template <typename String>
void WriteCounted(VOStream& stream, const String& value)
{
    using Unit = typename String::value_type;
    if (value.size() > 0xFFFF)
        ThrowRuntimeError(kWriteError);
    std::uint16_t count = static_cast<std::uint16_t>(value.size());
    WriteValue(stream, count);
    if (count == 0)
        return;
    WriteExactly(stream, value.data(), count * static_cast<std::int32_t>(sizeof(Unit)));
}

} // namespace

// Input

void VIStream::ReadWString(std::wstring& value) { ReadCounted(*this, value); }
void VIStream::ReadString(std::string& value) { ReadCounted(*this, value); }

void VIStream::ReadBool(bool& value)
{
    std::uint8_t byte = 0;
    ReadValue(*this, byte);
    if (byte > 1)
        ThrowRuntimeError("VIStream Err(bool)");
    value = byte == 1;
}

void VIStream::ReadInt64(std::int64_t& value) { ReadValue(*this, value); }
void VIStream::ReadInt32(std::int32_t& value) { ReadValue(*this, value); }
void VIStream::ReadUInt32(std::uint32_t& value) { ReadValue(*this, value); }
void VIStream::ReadInt16(std::int16_t& value) { ReadValue(*this, value); }
void VIStream::ReadUInt16(std::uint16_t& value) { ReadValue(*this, value); }
void VIStream::ReadInt8(std::int8_t& value) { ReadValue(*this, value); }
void VIStream::ReadUInt8(std::uint8_t& value) { ReadValue(*this, value); }

void VIStream::ReadBE32(std::uint32_t& value)
{
    std::uint8_t bytes[4];
    ReadExactly(*this, bytes, 4);
    value = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

void VIStream::ReadBE16(std::uint16_t& value)
{
    std::uint8_t bytes[2];
    ReadExactly(*this, bytes, 2);
    value = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

void VIStream::CheckFixCode(const void* code, std::int32_t length)
{
    const std::uint8_t* expected = static_cast<const std::uint8_t*>(code);
    for (std::int32_t i = 0; i < length; ++i) {
        std::uint8_t byte = 0;
        ReadUInt8(byte);
        if (byte != expected[i])
            ThrowRuntimeError("FixCodeErr");
    }
}

void VIStream::ReadBytes(void* buffer, std::int32_t count) { ReadExactly(*this, buffer, count); }

bool VIStream::HasMore()
{
    std::int32_t position = Tell();
    std::uint8_t scratch = 0;
    std::int32_t got = ReadRaw(&scratch, 1);
    Seek(position, SEEK_SET);
    return got == 1;
}

// Output

void VOStream::WriteWString(const std::wstring& value) { WriteCounted(*this, value); }
void VOStream::WriteString(const std::string& value) { WriteCounted(*this, value); }

void VOStream::WriteBool(const bool& value)
{
    std::uint8_t byte = value ? 1 : 0;
    WriteValue(*this, byte);
}

void VOStream::WriteInt64(const std::int64_t& value) { WriteValue(*this, value); }
void VOStream::WriteInt32(const std::int32_t& value) { WriteValue(*this, value); }
void VOStream::WriteUInt32(const std::uint32_t& value) { WriteValue(*this, value); }
void VOStream::WriteInt16(const std::int16_t& value) { WriteValue(*this, value); }
void VOStream::WriteUInt16(const std::uint16_t& value) { WriteValue(*this, value); }
void VOStream::WriteInt8(const std::int8_t& value) { WriteValue(*this, value); }
void VOStream::WriteUInt8(const std::uint8_t& value) { WriteValue(*this, value); }

void VOStream::WriteBE32(const std::uint32_t& value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        WriteUInt8(static_cast<std::uint8_t>(value >> shift));
}

void VOStream::WriteBE16(const std::uint16_t& value)
{
    WriteUInt8(static_cast<std::uint8_t>(value >> 8));
    WriteUInt8(static_cast<std::uint8_t>(value));
}

void VOStream::WriteFixCode(const void* code, std::int32_t length) { WriteExactly(*this, code, length); }
void VOStream::WriteBytes(const void* buffer, std::int32_t count) { WriteExactly(*this, buffer, count); }

} // namespace VLib3
