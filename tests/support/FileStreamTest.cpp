#include "support/VFileStream.h"

#include "support/Text.h"
#include "tests/common/TestFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using VLib3::VIFStream;
using VLib3::VOFStream;

namespace {

const Bytes kFive = {1, 2, 3, 4, 5};

class FileStreamTest : public testing::Test {
protected:
    TempFolder temp;
    std::wstring Existing(const wchar_t* name, const Bytes& bytes = kFive)
    {
        std::wstring path = temp.File(name);
        WriteFileBytes(path, bytes);
        return path;
    }
};

TEST_F(FileStreamTest, EmptyNameOpensNothing)
{
    VIFStream in;
    EXPECT_FALSE(in.Open(L""));
    EXPECT_FALSE(in.Open(""));
    VOFStream out;
    EXPECT_FALSE(out.Open(L""));
    EXPECT_FALSE(out.Open(""));
    // Still without a file, so a real Open works afterwards.
    EXPECT_TRUE(in.Open(Existing(L"a.dat").c_str()));
}

TEST_F(FileStreamTest, MissingFileThenExistingFile)
{
    VIFStream in;
    EXPECT_FALSE(in.Open(temp.File(L"missing.dat").c_str()));
    EXPECT_TRUE(in.Open(Existing(L"a.dat").c_str()));
    Bytes got(5);
    in.ReadBytes(got.data(), 5);
    EXPECT_EQ(got, kFive);
}

TEST_F(FileStreamTest, OutputOpenEmptiesTheFileAtOnce)
{
    std::wstring path = Existing(L"a.dat");
    VOFStream out;
    ASSERT_TRUE(out.Open(path.c_str()));
    EXPECT_EQ(FileSize(path), 0);
}

TEST_F(FileStreamTest, OutputCannotCreateInAMissingFolder)
{
    VOFStream out;
    EXPECT_FALSE(out.Open(temp.File(L"no\\such.dat").c_str()));
}

TEST_F(FileStreamTest, ShareModes)
{
    std::wstring path = Existing(L"a.dat");
    {
        VOFStream writer;
        ASSERT_TRUE(writer.Open(path.c_str()));
        VIFStream reader;
        EXPECT_FALSE(reader.Open(path.c_str()));
        VOFStream second;
        EXPECT_FALSE(second.Open(path.c_str()));
    }
    // A refused writer must not have emptied the file.
    path = Existing(L"b.dat");
    VIFStream reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    VOFStream writer;
    EXPECT_FALSE(writer.Open(path.c_str()));
    VIFStream second;
    EXPECT_TRUE(second.Open(path.c_str()));
    EXPECT_EQ(FileSize(path), 5);
}

TEST_F(FileStreamTest, SecondInputOpenThrowsAndKeepsTheFirstFile)
{
    std::wstring first = Existing(L"a.dat");
    std::wstring other = Existing(L"b.dat", {9, 9});
    VIFStream in;
    ASSERT_TRUE(in.Open(first.c_str()));
    EXPECT_EQ(ErrorOf([&] { in.Open(other.c_str()); }), "err VIStream Open");
    EXPECT_EQ(ErrorOf([&] { in.Open(VLib3::ToNarrow(other).c_str()); }), "err VIStream Open");
    EXPECT_EQ(ErrorOf([&] { in.Open(L""); }), "err VIStream Open");
    Bytes got(5);
    in.ReadBytes(got.data(), 5);
    EXPECT_EQ(got, kFive);
}

TEST_F(FileStreamTest, SecondOutputOpenThrowsAndKeepsTheFirstFile)
{
    std::wstring first = temp.File(L"a.dat");
    std::wstring other = temp.File(L"b.dat");
    VOFStream out;
    ASSERT_TRUE(out.Open(first.c_str()));
    EXPECT_EQ(ErrorOf([&] { out.Open(other.c_str()); }), "err VOFStream Open");
    EXPECT_EQ(ErrorOf([&] { out.Open(VLib3::ToNarrow(other).c_str()); }), "err VOFStream Open");
    out.WriteBytes(kFive.data(), 5);
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(ReadFileBytes(first), kFive);
    EXPECT_FALSE(FileExists(other));
}

TEST_F(FileStreamTest, SeekToTheEndMeasuresTheFile)
{
    Bytes bytes(2017333, 0x5a);
    VIFStream in;
    ASSERT_TRUE(in.Open(Existing(L"Arc04.dat", bytes).c_str()));
    EXPECT_EQ(in.Seek(0, SEEK_END), 0);
    EXPECT_EQ(in.Tell(), 2017333);
    EXPECT_EQ(in.Seek(-3, SEEK_CUR), 0);
    EXPECT_EQ(in.Tell(), 2017330);
    EXPECT_EQ(in.Seek(2, SEEK_SET), 0);
    EXPECT_EQ(in.Tell(), 2);
    EXPECT_NE(in.Seek(-1, SEEK_SET), 0);
}

TEST_F(FileStreamTest, HasMoreLeavesThePositionAlone)
{
    struct Case {
        const wchar_t* name;
        Bytes content;
        std::int32_t position;
        bool more;
    };
    const Case cases[] = {
        {L"empty.dat", {}, 0, false},
        {L"start.dat", kFive, 0, true},
        {L"last.dat", kFive, 4, true},
        {L"end.dat", kFive, 5, false},
        {L"past.dat", kFive, 9, false},
    };
    for (const Case& c : cases) {
        VIFStream in;
        ASSERT_TRUE(in.Open(Existing(c.name, c.content).c_str()));
        ASSERT_EQ(in.Seek(c.position, SEEK_SET), 0);
        EXPECT_EQ(in.HasMore(), c.more) << c.position;
        EXPECT_EQ(in.Tell(), c.position);
    }
}

TEST_F(FileStreamTest, ReadBytesCounts)
{
    VIFStream in;
    ASSERT_TRUE(in.Open(Existing(L"a.dat").c_str()));
    std::uint8_t buffer[8] = {};
    in.ReadBytes(buffer, 2);
    EXPECT_EQ(in.ReadRaw(buffer, 2), 2);
    EXPECT_EQ(buffer[0], 3);
    // Short read: the bytes that came stay in the buffer, the position after them.
    EXPECT_EQ(ErrorOf([&] { in.ReadBytes(buffer, 8); }), "VIStream Read Err!!");
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(in.Tell(), 5);
    EXPECT_NO_THROW(in.ReadBytes(buffer, 0));
    EXPECT_EQ(in.ReadRaw(buffer, 8), 0);
}

TEST_F(FileStreamTest, WrittenBytesArriveExactly)
{
    Bytes bytes(70000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    std::wstring path = temp.File(L"out.dat");
    VOFStream out;
    ASSERT_TRUE(out.Open(path.c_str()));
    EXPECT_EQ(out.WriteRaw(bytes.data(), 100), 100);
    out.WriteBytes(bytes.data() + 100, static_cast<std::int32_t>(bytes.size() - 100));
    out.WriteBytes(bytes.data(), 0);
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(FileStreamTest, CloseReleasesTheFile)
{
    std::wstring path = temp.File(L"out.dat");
    VOFStream out;
    ASSERT_TRUE(out.Open(path.c_str()));
    out.WriteBytes(kFive.data(), 5);
    EXPECT_TRUE(out.Close());
    VIFStream reader;
    EXPECT_TRUE(reader.Open(path.c_str()));
    EXPECT_FALSE(out.Close());
    // Without a file the stream may open again.
    EXPECT_TRUE(out.Open(temp.File(L"next.dat").c_str()));
}

TEST_F(FileStreamTest, DestructionClosesAnOpenFile)
{
    std::wstring path = temp.File(L"out.dat");
    {
        VOFStream out;
        ASSERT_TRUE(out.Open(path.c_str()));
        out.WriteBytes(kFive.data(), 5);
    }
    EXPECT_EQ(ReadFileBytes(path), kFive);
}

// Wide paths open by their own name: these folders work whatever the system code page,
// and Korean is in neither the Japanese nor the Western one.
TEST_F(FileStreamTest, WidePathsOutsideTheCodePage)
{
    const wchar_t* folders[] = {L"ゲーム", L"Игра", L"게임"};
    for (const wchar_t* name : folders) {
        std::wstring path = temp.Folder(name) + L"\\Arc04.dat";
        {
            VOFStream out;
            ASSERT_TRUE(out.Open(path.c_str())) << std::wstring(name);
            out.WriteBytes(kFive.data(), 5);
            EXPECT_TRUE(out.Close());
        }
        EXPECT_EQ(ReadFileBytes(path), kFive);
        VIFStream in;
        ASSERT_TRUE(in.Open(path.c_str())) << std::wstring(name);
        EXPECT_EQ(in.Seek(0, SEEK_END), 0);
        EXPECT_EQ(in.Tell(), 5);
    }
}

TEST_F(FileStreamTest, NarrowNamesInTheSystemCodePage)
{
    const wchar_t* folder = GetACP() == 932 ? L"ゲーム" : L"Café";
    std::wstring path = temp.Folder(folder) + L"\\save07.dat";
    std::string name = VLib3::ToNarrow(path);
    {
        VOFStream out;
        ASSERT_TRUE(out.Open(name.c_str()));
        out.WriteBytes(kFive.data(), 5);
    }
    EXPECT_EQ(ReadFileBytes(path), kFive);
    VIFStream in;
    EXPECT_TRUE(in.Open(name.c_str()));
}

// Needs a small drive that the test may fill: QUORVINT_FULL_DISK names a folder on it.
TEST_F(FileStreamTest, CloseReportsAFullDisk)
{
    const char* folder = std::getenv("QUORVINT_FULL_DISK");
    if (!folder || !*folder)
        GTEST_SKIP() << "QUORVINT_FULL_DISK is not set";
    std::string base = folder;
    Bytes block(1 << 20, 0xee);
    VOFStream filler;
    ASSERT_TRUE(filler.Open((base + "\\filler.dat").c_str()));
    std::int32_t accepted = 0;
    do {
        accepted = filler.WriteRaw(block.data(), static_cast<std::int32_t>(block.size()));
    } while (accepted == static_cast<std::int32_t>(block.size()));
    filler.Close();

    // A few bytes fit the runtime's buffer, so only the flush can find out.
    VOFStream out;
    ASSERT_TRUE(out.Open((base + "\\small.dat").c_str()));
    EXPECT_EQ(out.WriteRaw(kFive.data(), 5), 5);
    EXPECT_FALSE(out.Close());
    EXPECT_FALSE(out.Close());
}

} // namespace
