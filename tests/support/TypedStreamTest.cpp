#include "support/VFileStream.h"

#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using VLib3::VIFStream;
using VLib3::VIStream;
using VLib3::VOFStream;
using VLib3::VOStream;

namespace {

// An output that accepts only `capacity` bytes: the real way to meet a short write is a
// full disk.
class LimitedOutput final : public VOStream {
public:
    explicit LimitedOutput(std::size_t capacity) : capacity_(capacity) {}
    bool IsOutput() override { return true; }
    bool IsInput() override { return false; }
    std::int32_t WriteRaw(const void* buffer, std::int32_t count) override
    {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(buffer);
        std::int32_t taken = 0;
        for (; taken < count && written.size() < capacity_; ++taken)
            written.push_back(bytes[taken]);
        return taken;
    }
    Bytes written;

private:
    std::size_t capacity_;
};

class TypedStreamTest : public testing::Test {
protected:
    TempFolder temp;

    Bytes Written(const std::function<void(VOStream&)>& write)
    {
        std::wstring path = temp.File(L"typed.dat");
        VOFStream out;
        EXPECT_TRUE(out.Open(path.c_str()));
        write(out);
        EXPECT_TRUE(out.Close());
        return ReadFileBytes(path);
    }

    // An input stream over a file that holds `bytes`.
    void Over(VIFStream& in, const Bytes& bytes)
    {
        std::wstring path = temp.File(L"typed.dat");
        WriteFileBytes(path, bytes);
        ASSERT_TRUE(in.Open(path.c_str()));
    }
};

struct WriteCase {
    const char* name;
    std::function<void(VOStream&)> write;
    Bytes bytes;
};

const WriteCase kWrites[] = {
    {"BE32", [](VOStream& s) { s.WriteBE32(0x11223344u); }, {0x11, 0x22, 0x33, 0x44}},
    {"UInt32", [](VOStream& s) { s.WriteUInt32(0x11223344u); }, {0x44, 0x33, 0x22, 0x11}},
    {"Int32", [](VOStream& s) { s.WriteInt32(-2); }, {0xfe, 0xff, 0xff, 0xff}},
    {"BE16", [](VOStream& s) { s.WriteBE16(0xabcd); }, {0xab, 0xcd}},
    {"UInt16", [](VOStream& s) { s.WriteUInt16(0xabcd); }, {0xcd, 0xab}},
    {"Int16", [](VOStream& s) { s.WriteInt16(-2); }, {0xfe, 0xff}},
    {"Int64", [](VOStream& s) { s.WriteInt64(0x0102030405060708); }, {8, 7, 6, 5, 4, 3, 2, 1}},
    {"Int8", [](VOStream& s) { s.WriteInt8(-1); }, {0xff}},
    {"UInt8", [](VOStream& s) { s.WriteUInt8(0x7f); }, {0x7f}},
    {"Bool", [](VOStream& s) { s.WriteBool(true); s.WriteBool(false); }, {1, 0}},
    {"String empty", [](VOStream& s) { s.WriteString(""); }, {0, 0}},
    {"String", [](VOStream& s) { s.WriteString("abc"); }, {3, 0, 'a', 'b', 'c'}},
    {"String zero inside", [](VOStream& s) { s.WriteString(std::string("a\0b", 3)); }, {3, 0, 'a', 0, 'b'}},
    {"WString", [](VOStream& s) { s.WriteWString(L"ab"); }, {2, 0, 'a', 0, 'b', 0}},
    {"WString empty", [](VOStream& s) { s.WriteWString(L""); }, {0, 0}},
    {"FixCode", [](VOStream& s) { s.WriteFixCode("AB", 2); s.WriteFixCode("C", 0); }, {0x41, 0x42}},
};

TEST_F(TypedStreamTest, WritesExactBytes)
{
    for (const WriteCase& c : kWrites)
        EXPECT_EQ(Written(c.write), c.bytes) << c.name;
}

TEST_F(TypedStreamTest, ReadsWhatWasWritten)
{
    VIFStream in;
    Over(in, {0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44, 0xab, 0xcd, 0xab, 0xcd, 0xfe, 0xff, 0xff, 0xff,
              0xfe, 0xff, 8, 7, 6, 5, 4, 3, 2, 1, 0xff, 0x7f, 1, 0});
    std::uint32_t be32 = 0, le32 = 0;
    std::uint16_t be16 = 0, le16 = 0;
    std::int32_t i32 = 0;
    std::int16_t i16 = 0;
    std::int64_t i64 = 0;
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    bool yes = false, no = true;
    in.ReadBE32(be32);
    in.ReadUInt32(le32);
    in.ReadBE16(be16);
    in.ReadUInt16(le16);
    in.ReadInt32(i32);
    in.ReadInt16(i16);
    in.ReadInt64(i64);
    in.ReadInt8(i8);
    in.ReadUInt8(u8);
    in.ReadBool(yes);
    in.ReadBool(no);
    EXPECT_EQ(be32, 0x11223344u);
    EXPECT_EQ(le32, 0x44332211u);
    EXPECT_EQ(be16, 0xabcd);
    EXPECT_EQ(le16, 0xcdab);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(i64, 0x0102030405060708);
    EXPECT_EQ(i8, -1);
    EXPECT_EQ(u8, 0x7f);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_FALSE(in.HasMore());
}

TEST_F(TypedStreamTest, StringsRoundTrip)
{
    const std::string narrows[] = {"", "abc", std::string("a\0b", 3), std::string(65535, 'n')};
    const std::wstring wides[] = {L"", L"ゲーム", std::wstring(L"a\0b", 3), std::wstring(65535, L'ワ')};
    for (std::size_t i = 0; i < 4; ++i) {
        Bytes bytes = Written([&](VOStream& s) {
            s.WriteString(narrows[i]);
            s.WriteWString(wides[i]);
        });
        EXPECT_EQ(bytes.size(), 4 + narrows[i].size() + 2 * wides[i].size());
        VIFStream in;
        Over(in, bytes);
        std::string narrow = "old";
        std::wstring wide = L"old";
        in.ReadString(narrow);
        in.ReadWString(wide);
        EXPECT_EQ(narrow, narrows[i]) << "case " << i;
        EXPECT_EQ(wide, wides[i]) << "case " << i;
        EXPECT_FALSE(in.HasMore());
    }
}

TEST_F(TypedStreamTest, OverlongStringsAreRefusedWhole)
{
    Bytes bytes = Written([](VOStream& s) {
        EXPECT_EQ(ErrorOf([&] { s.WriteString(std::string(65536, 'n')); }), "VOStream Write Err!!");
        EXPECT_EQ(ErrorOf([&] { s.WriteWString(std::wstring(70000, L'w')); }), "VOStream Write Err!!");
    });
    EXPECT_TRUE(bytes.empty());
}

struct ReadFailure {
    const char* name;
    Bytes content;
    std::function<void(VIStream&)> read;
    const char* error;
    std::int32_t position;  // where the stream stands afterwards
};

const ReadFailure kReadFailures[] = {
    {"Int32 short", {1, 2}, [](VIStream& s) { std::int32_t v; s.ReadInt32(v); }, "VIStream Read Err!!", 2},
    {"BE32 short", {1, 2, 3}, [](VIStream& s) { std::uint32_t v; s.ReadBE32(v); }, "VIStream Read Err!!", 3},
    {"BE16 at end", {}, [](VIStream& s) { std::uint16_t v; s.ReadBE16(v); }, "VIStream Read Err!!", 0},
    {"Int64 short", {1, 2, 3, 4, 5, 6, 7}, [](VIStream& s) { std::int64_t v; s.ReadInt64(v); }, "VIStream Read Err!!", 7},
    {"Bool at end", {}, [](VIStream& s) { bool v; s.ReadBool(v); }, "VIStream Read Err!!", 0},
    {"String count short", {5}, [](VIStream& s) { std::string v; s.ReadString(v); }, "VIStream Read Err!!", 1},
    {"String body short", {5, 0, 'a', 'b', 'c'}, [](VIStream& s) { std::string v; s.ReadString(v); },
     "VIStream Read Err!!", 5},
    {"WString body short", {2, 0, 'a', 0, 'b'}, [](VIStream& s) { std::wstring v; s.ReadWString(v); },
     "VIStream Read Err!!", 5},
    {"FixCode match", {0x41, 0x42, 0x43}, [](VIStream& s) { s.CheckFixCode("AB", 2); }, nullptr, 2},
    {"FixCode second differs", {0x41, 0x43}, [](VIStream& s) { s.CheckFixCode("AB", 2); }, "FixCodeErr", 2},
    {"FixCode first differs", {0x43, 0x42}, [](VIStream& s) { s.CheckFixCode("AB", 2); }, "FixCodeErr", 1},
    {"FixCode empty", {0x43}, [](VIStream& s) { s.CheckFixCode("AB", 0); }, nullptr, 0},
    {"FixCode at end", {0x41}, [](VIStream& s) { s.CheckFixCode("AB", 2); }, "VIStream Read Err!!", 1},
};

TEST_F(TypedStreamTest, ReadFailures)
{
    for (const ReadFailure& c : kReadFailures) {
        VIFStream in;
        Over(in, c.content);
        EXPECT_EQ(ErrorOf([&] { c.read(in); }), c.error ? c.error : "(none)") << c.name;
        EXPECT_EQ(in.Tell(), c.position) << c.name;
    }
}

TEST_F(TypedStreamTest, FailedReadsLeaveTheVariable)
{
    VIFStream in;
    Over(in, {2, 5, 0, 'a', 'b', 0x12});
    bool flag = true;
    EXPECT_EQ(ErrorOf([&] { in.ReadBool(flag); }), "VIStream Err(bool)");
    EXPECT_TRUE(flag);
    EXPECT_EQ(in.Tell(), 1);
    std::string text = "old";
    EXPECT_EQ(ErrorOf([&] { in.ReadString(text); }), "VIStream Read Err!!");
    EXPECT_EQ(text, "");
    std::uint16_t value = 7;
    EXPECT_EQ(ErrorOf([&] { in.ReadBE16(value); }), "VIStream Read Err!!");
    EXPECT_EQ(value, 7);
}

struct ShortWrite {
    const char* name;
    std::size_t capacity;
    std::function<void(VOStream&)> write;
    Bytes kept;  // what stands in the stream after the failure
};

const ShortWrite kShortWrites[] = {
    {"BE32 after two bytes", 2, [](VOStream& s) { s.WriteBE32(0x11223344u); }, {0x11, 0x22}},
    {"BE16 after one byte", 1, [](VOStream& s) { s.WriteBE16(0xabcd); }, {0xab}},
    {"Int32", 3, [](VOStream& s) { s.WriteInt32(-1); }, {0xff, 0xff, 0xff}},
    {"Bool", 0, [](VOStream& s) { s.WriteBool(true); }, {}},
    {"String count", 1, [](VOStream& s) { s.WriteString("abc"); }, {3}},
    {"String body", 4, [](VOStream& s) { s.WriteString("abc"); }, {3, 0, 'a', 'b'}},
    {"WString body", 3, [](VOStream& s) { s.WriteWString(L"a"); }, {1, 0, 'a'}},
    {"FixCode", 1, [](VOStream& s) { s.WriteFixCode("AB", 2); }, {0x41}},
    {"Bytes", 4, [](VOStream& s) { s.WriteBytes("abcde", 5); }, {'a', 'b', 'c', 'd'}},
};

TEST(TypedStreamShortWrite, FailsWithWriteError)
{
    for (const ShortWrite& c : kShortWrites) {
        LimitedOutput out(c.capacity);
        EXPECT_EQ(ErrorOf([&] { c.write(out); }), "VOStream Write Err!!") << c.name;
        EXPECT_EQ(out.written, c.kept) << c.name;
    }
}

// Code built against these classes calls the operations by slot: the order is part of
// the interface. A pointer to a virtual member holds 1 + its byte offset in the table.
template <typename Member>
std::size_t SlotOf(Member member)
{
    static_assert(sizeof(Member) == 2 * sizeof(std::uintptr_t), "Itanium member pointers");
    std::uintptr_t words[2];
    std::memcpy(words, &member, sizeof words);
    return (words[0] - 1) / sizeof(void*);
}

TEST(StreamSlots, FollowTheInterfaceOrder)
{
    struct Case {
        const char* name;
        std::size_t slot;
        std::size_t expected;
    };
    const Case cases[] = {
        {"IsOutput", SlotOf(&VLib3::VStream::IsOutput), 0},
        {"IsInput", SlotOf(&VLib3::VStream::IsInput), 1},
        {"ReadWString", SlotOf(&VIStream::ReadWString), 2},
        {"ReadString", SlotOf(&VIStream::ReadString), 3},
        {"ReadBool", SlotOf(&VIStream::ReadBool), 4},
        {"ReadInt64", SlotOf(&VIStream::ReadInt64), 5},
        {"ReadInt32", SlotOf(&VIStream::ReadInt32), 6},
        {"ReadUInt32", SlotOf(&VIStream::ReadUInt32), 7},
        {"ReadInt16", SlotOf(&VIStream::ReadInt16), 8},
        {"ReadUInt16", SlotOf(&VIStream::ReadUInt16), 9},
        {"ReadInt8", SlotOf(&VIStream::ReadInt8), 10},
        {"ReadUInt8", SlotOf(&VIStream::ReadUInt8), 11},
        {"ReadBE32", SlotOf(&VIStream::ReadBE32), 12},
        {"ReadBE16", SlotOf(&VIStream::ReadBE16), 13},
        {"CheckFixCode", SlotOf(&VIStream::CheckFixCode), 14},
        {"ReadBytes", SlotOf(&VIStream::ReadBytes), 15},
        {"HasMore", SlotOf(&VIStream::HasMore), 16},
        {"Tell", SlotOf(&VIStream::Tell), 17},
        {"Seek", SlotOf(&VIStream::Seek), 18},
        {"ReadRaw", SlotOf(&VIStream::ReadRaw), 19},
        {"WriteWString", SlotOf(&VOStream::WriteWString), 2},
        {"WriteString", SlotOf(&VOStream::WriteString), 3},
        {"WriteBool", SlotOf(&VOStream::WriteBool), 4},
        {"WriteInt64", SlotOf(&VOStream::WriteInt64), 5},
        {"WriteInt32", SlotOf(&VOStream::WriteInt32), 6},
        {"WriteUInt32", SlotOf(&VOStream::WriteUInt32), 7},
        {"WriteInt16", SlotOf(&VOStream::WriteInt16), 8},
        {"WriteUInt16", SlotOf(&VOStream::WriteUInt16), 9},
        {"WriteInt8", SlotOf(&VOStream::WriteInt8), 10},
        {"WriteUInt8", SlotOf(&VOStream::WriteUInt8), 11},
        {"WriteBE32", SlotOf(&VOStream::WriteBE32), 12},
        {"WriteBE16", SlotOf(&VOStream::WriteBE16), 13},
        {"WriteFixCode", SlotOf(&VOStream::WriteFixCode), 14},
        {"WriteBytes", SlotOf(&VOStream::WriteBytes), 15},
        {"WriteRaw", SlotOf(&VOStream::WriteRaw), 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.slot, c.expected) << c.name;
}

} // namespace
