#include "Scenario.h"

#include "Update/resource.h"
#include "UpdateExePath.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace {

// The same tests play this build's program or the shipped 32-bit one: say which.
class ProgramUnderTest : public testing::Environment {
    void SetUp() override { std::printf("e2e: playing %s\n", kUpdateExeUnixPath); }
};
testing::Environment* const kProgramUnderTest = testing::AddGlobalTestEnvironment(new ProgramUnderTest);

} // namespace

std::wstring UpdateExe()
{
    return WindowsPathOf(kUpdateExeUnixPath);
}

std::string HowItEnded(const UpdateRun& run)
{
    if (!run.Started())
        return "the program did not start (error " + std::to_string(run.StartError()) + ")";
    // An exit code tells a refusal from a fault of the program.
    const DWORD code = run.ExitCode();  // read once: the program may end between two reads
    return code == STILL_ACTIVE ? std::string("the program is still running")
                                : "the program ended with code " + std::to_string(code);
}

HWND MessagesUntilDialog(UpdateRun& run, std::vector<MessageSeen>& before)
{
    for (HWND window = run.NextWindow(); window; window = run.NextWindow()) {
        if (IsMainDialog(window))
            return window;
        before.push_back(run.DismissMessageBox(window));
    }
    return nullptr;
}

void ExpectOnlyMessage(UpdateRun& run, const std::wstring& text, const std::wstring& title)
{
    std::vector<MessageSeen> seen;
    HWND dialog = MessagesUntilDialog(run, seen);
    EXPECT_EQ(dialog, nullptr) << "the main dialog came up";
    std::wstring all;
    for (const MessageSeen& m : seen)
        all += L"[" + m.caption + L"] " + m.text + L"\n";
    ASSERT_EQ(seen.size(), 1u) << testing::PrintToString(all);
    EXPECT_EQ(seen[0].text, text);
    EXPECT_EQ(seen[0].caption, title);
    EXPECT_EQ(seen[0].ownerCaption, kMainCaption);
    EXPECT_TRUE(run.WaitForExit());
}

namespace {

POINT CentreOf(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

HWND ExpectDialog(UpdateRun& run, const TestGame& game, const wchar_t* editionText)
{
    std::vector<MessageSeen> seen;
    HWND dialog = MessagesUntilDialog(run, seen);
    EXPECT_TRUE(seen.empty()) << "a message came first: " << testing::PrintToString(seen.empty() ? L"" : seen[0].text);
    if (!dialog) {
        ADD_FAILURE() << "no dialog; " << HowItEnded(run);
        return nullptr;
    }
    EXPECT_EQ(WindowText(dialog), kMainCaption);
    EXPECT_EQ(AwaitItemText(dialog, IDC_INSTALL_DIR, game.Dir()), game.Dir());
    EXPECT_EQ(AwaitItemText(dialog, IDC_SAVE_DIR, game.SaveDir()), game.SaveDir());
    EXPECT_EQ(AwaitItemText(dialog, IDC_EDITION, editionText), editionText);
    EXPECT_TRUE(IsTicked(dialog, IDC_DELETE_SAVES));
    EXPECT_EQ(FocusOf(dialog), GetDlgItem(dialog, IDCANCEL)) << "the focus should be on 閉じる";

    RECT window{}, area{};
    GetWindowRect(dialog, &window);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const POINT a = CentreOf(window), b = CentreOf(area);
    EXPECT_LE(std::abs(a.x - b.x), 2) << "not centred in the work area";
    EXPECT_LE(std::abs(a.y - b.y), 2) << "not centred in the work area";
    return dialog;
}

void PressStart(UpdateRun& run, HWND dialog)
{
    run.Done(dialog);
    PressButton(dialog, IDC_START);
}

void StartAndExpectOnly(UpdateRun& run, const std::wstring& text)
{
    std::vector<MessageSeen> before;
    HWND dialog = MessagesUntilDialog(run, before);
    EXPECT_TRUE(before.empty());
    ASSERT_NE(dialog, nullptr);
    PressStart(run, dialog);
    ExpectOnlyMessage(run, text);
}

void ExpectEndsQuietly(UpdateRun& run)
{
    HWND window = run.NextWindow();
    EXPECT_EQ(window, nullptr) << "unexpected window: " << testing::PrintToString(window ? WindowText(window) : L"");
    EXPECT_TRUE(run.WaitForExit());
}

namespace {

BOOL CALLBACK FindVisible(HWND window, LPARAM param)
{
    auto* found = reinterpret_cast<std::pair<DWORD, HWND>*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != found->first || !IsWindowVisible(window))
        return TRUE;
    found->second = window;
    return FALSE;
}

} // namespace

DWORD ExpectEndsWithoutAnyWindow(UpdateRun& run)
{
    EXPECT_TRUE(run.Started()) << HowItEnded(run);
    // Polled until the end: a box of the program's would wait there for an OK forever.
    std::pair<DWORD, HWND> found{run.ProcessId(), nullptr};
    const bool ended = WaitFor([&] {
        EnumWindows(&FindVisible, reinterpret_cast<LPARAM>(&found));
        return found.second || !run.Running();
    });
    EXPECT_EQ(found.second, nullptr) << "a window appeared: "
                                     << testing::PrintToString(found.second ? WindowText(found.second) : L"");
    EXPECT_TRUE(ended && !run.Running()) << "still running";
    return run.ExitCode();
}

void ExpectUntouched(const TestGame& game, unsigned arc04Size)
{
    EXPECT_EQ(game.ArchiveSize(L"Arc00.dat"), kOldArc00Size);
    EXPECT_EQ(game.ArchiveSize(L"Arc01.dat"), kOldArc01Size);
    EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), arc04Size);
    ExpectSaves(game, true);
}

void ExpectSaves(const TestGame& game, bool present)
{
    for (const std::wstring& name : SampleSaveNames())
        EXPECT_EQ(FileExists(Join(game.SaveDir(), name)), present) << testing::PrintToString(name);
    for (const std::wstring& name : KeptFileNames())
        EXPECT_TRUE(FileExists(Join(game.SaveDir(), name))) << testing::PrintToString(name);
}

std::wstring CopyWithDamagedPayload(const std::wstring& folder, WORD payloadId)
{
    const std::wstring copy = Join(folder, L"Update.exe");
    if (!CopyFileW(UpdateExe().c_str(), copy.c_str(), FALSE))
        return L"";
    std::string head;
    DWORD size = 0;
    if (HMODULE image = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(payloadId), L"BDATA");
        if (found) {
            size = SizeofResource(image, found);
            const char* bytes = static_cast<const char*>(LockResource(LoadResource(image, found)));
            head.assign(bytes, size < 64 ? size : 64);
        }
        FreeLibrary(image);
    }
    HANDLE file = CreateFileW(copy.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (head.empty() || file == INVALID_HANDLE_VALUE)
        return L"";
    std::string image(GetFileSize(file, nullptr), '\0');
    DWORD done = 0;
    ReadFile(file, image.data(), static_cast<DWORD>(image.size()), &done, nullptr);
    const std::size_t at = image.find(head);
    bool damaged = false;
    if (at != std::string::npos) {
        SetFilePointer(file, static_cast<LONG>(at + size / 2), nullptr, FILE_BEGIN);
        const char flipped = static_cast<char>(image[at + size / 2] ^ 0x5A);
        damaged = WriteFile(file, &flipped, 1, &done, nullptr) && done == 1;
    }
    CloseHandle(file);
    return damaged ? copy : L"";
}

namespace {

// The file offset of a relative address, through the section table; 0 when outside.
DWORD FileOffsetOf(const Bytes& image, const IMAGE_NT_HEADERS32& nt, DWORD ntAt, DWORD rva)
{
    const DWORD sections = ntAt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section{};
        const std::size_t at = sections + i * sizeof section;
        if (at + sizeof section > image.size())
            return 0;
        std::memcpy(&section, image.data() + at, sizeof section);
        if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
            return rva - section.VirtualAddress + section.PointerToRawData;
    }
    return 0;
}

// The entry of a resource directory (at `directory` in the file) with this id; null when none.
IMAGE_RESOURCE_DIRECTORY_ENTRY* EntryWithId(Bytes& image, std::size_t directory, WORD id)
{
    if (directory + sizeof(IMAGE_RESOURCE_DIRECTORY) > image.size())
        return nullptr;
    IMAGE_RESOURCE_DIRECTORY head{};
    std::memcpy(&head, image.data() + directory, sizeof head);
    auto* entries = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY_ENTRY*>(&image[directory + sizeof head]);
    const unsigned count = head.NumberOfNamedEntries + head.NumberOfIdEntries;
    if (directory + sizeof head + count * sizeof *entries > image.size())
        return nullptr;
    for (unsigned i = head.NumberOfNamedEntries; i < count; ++i)
        if (entries[i].Name == id)
            return &entries[i];
    return nullptr;
}

} // namespace

std::wstring CopyWithoutMainDialog(const std::wstring& folder)
{
    // The template's id in the copy's resource directory becomes one that no template
    // has (the next: the ids stay in the order Windows' lookup needs).
    Bytes image = ReadFileBytes(UpdateExe());
    if (image.size() < sizeof(IMAGE_DOS_HEADER))
        return L"";
    IMAGE_DOS_HEADER dos{};
    std::memcpy(&dos, image.data(), sizeof dos);
    IMAGE_NT_HEADERS32 nt{};
    const DWORD ntAt = static_cast<DWORD>(dos.e_lfanew);
    if (ntAt + sizeof nt > image.size())
        return L"";
    std::memcpy(&nt, image.data() + ntAt, sizeof nt);
    IMAGE_DATA_DIRECTORY resources{};
    if (nt.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        IMAGE_NT_HEADERS64 nt64{};
        if (ntAt + sizeof nt64 > image.size())
            return L"";
        std::memcpy(&nt64, image.data() + ntAt, sizeof nt64);
        resources = nt64.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
    } else {
        resources = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
    }
    const DWORD root = FileOffsetOf(image, nt, ntAt, resources.VirtualAddress);
    IMAGE_RESOURCE_DIRECTORY_ENTRY* dialogs = root ? EntryWithId(image, root, 5) : nullptr;  // RT_DIALOG
    if (!dialogs || !dialogs->DataIsDirectory)
        return L"";
    IMAGE_RESOURCE_DIRECTORY_ENTRY* main = EntryWithId(image, root + dialogs->OffsetToDirectory, IDD_MAIN);
    if (!main || EntryWithId(image, root + dialogs->OffsetToDirectory, IDD_MAIN + 1))
        return L"";
    main->Name = IDD_MAIN + 1;
    const std::wstring copy = Join(folder, L"Update.exe");
    WriteFileBytes(copy, image);
    return copy;
}

std::wstring ProgramFilesX86()
{
    wchar_t folder[MAX_PATH] = {};
    GetEnvironmentVariableW(L"ProgramFiles(x86)", folder, MAX_PATH);
    return folder;
}

SaveFolderTooLong::SaveFolderTooLong(const std::wstring& tempFolder)
    : appData_(PathOfLength(tempFolder, 250)),
      parent_(Join(ProgramFilesX86(), L"qv-e2e-" + std::to_wstring(GetCurrentProcessId()))),
      game_(Join(parent_, L"Quorvint"), EditionNormal, kInstalled)
{
}

Bytes ProgramPayload(WORD id)
{
    HMODULE program = LoadLibraryExW(UpdateExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC resource = program ? FindResourceW(program, MAKEINTRESOURCEW(id), L"BDATA") : nullptr;
    HGLOBAL loaded = resource ? LoadResource(program, resource) : nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    Bytes payload = bytes ? Bytes(bytes, bytes + SizeofResource(program, resource)) : Bytes();
    if (program)
        FreeLibrary(program);
    EXPECT_FALSE(payload.empty()) << id;
    return payload;
}
