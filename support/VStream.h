#pragma once
#include <cstdint>
#include <string>

namespace VLib3 {

// Root of the stream family; the two direction queries are slots 0 and 1.
class VStream {
public:
    virtual bool IsOutput() = 0;
    virtual bool IsInput() = 0;

protected:
    ~VStream() = default;
};

// Input interface. The typed reads reach the file only through ReadRaw and ReadUInt8.
// The program only measures a file (Seek, Tell); the typed reads are the library's own.
class VIStream : public VStream {
public:
    virtual void ReadWString(std::wstring& value);
    virtual void ReadString(std::string& value);
    virtual void ReadBool(bool& value);
    virtual void ReadInt64(std::int64_t& value);
    virtual void ReadInt32(std::int32_t& value);
    virtual void ReadUInt32(std::uint32_t& value);
    virtual void ReadInt16(std::int16_t& value);
    virtual void ReadUInt16(std::uint16_t& value);
    virtual void ReadInt8(std::int8_t& value);
    virtual void ReadUInt8(std::uint8_t& value);
    virtual void ReadBE32(std::uint32_t& value);
    virtual void ReadBE16(std::uint16_t& value);
    virtual void CheckFixCode(const void* code, std::int32_t length);
    virtual void ReadBytes(void* buffer, std::int32_t count);
    virtual bool HasMore();
    virtual std::int32_t Tell() = 0;
    virtual int Seek(std::int32_t offset, int origin) = 0;
    virtual std::int32_t ReadRaw(void* buffer, std::int32_t count) = 0;

protected:
    ~VIStream() = default;
};

// Output interface. The typed writes reach the file only through WriteRaw and WriteUInt8.
// The library's own: the program writes no file through a stream.
class VOStream : public VStream {
public:
    virtual void WriteWString(const std::wstring& value);
    virtual void WriteString(const std::string& value);
    virtual void WriteBool(const bool& value);
    virtual void WriteInt64(const std::int64_t& value);
    virtual void WriteInt32(const std::int32_t& value);
    virtual void WriteUInt32(const std::uint32_t& value);
    virtual void WriteInt16(const std::int16_t& value);
    virtual void WriteUInt16(const std::uint16_t& value);
    virtual void WriteInt8(const std::int8_t& value);
    virtual void WriteUInt8(const std::uint8_t& value);
    virtual void WriteBE32(const std::uint32_t& value);
    virtual void WriteBE16(const std::uint16_t& value);
    virtual void WriteFixCode(const void* code, std::int32_t length);
    virtual void WriteBytes(const void* buffer, std::int32_t count);
    virtual std::int32_t WriteRaw(const void* buffer, std::int32_t count) = 0;

protected:
    ~VOStream() = default;
};

} // namespace VLib3
