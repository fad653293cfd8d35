// Update.exe started from a Downloads folder that holds a planted DLL named after one that
// the program or Windows' own DLLs load by name, under Windows' search order for that DLL
// (Wine is told to prefer a DLL it finds beside the program): the planted DLL never runs,
// in the dialog or with /S, and the patch still works.
#include "PlantedDllPath.h"
#include "Scenario.h"
#include "Update/decisions/DialogTexts.h"
#include "Update/decisions/ExitCode.h"

namespace {

// Wine's stand-in for Windows' search order for a DLL that is not a known DLL: a DLL found
// beside the program (native) comes before Wine's own (builtin). Set for Update.exe
// alone, and taken back.
class BesideTheProgramFirst {
public:
    explicit BesideTheProgramFirst(const wchar_t* dll) : dll_(dll)
    {
        const wchar_t order[] = L"native,builtin";
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_, nullptr) == 0)
            set_ = RegSetValueExW(key_, dll_, 0, REG_SZ, reinterpret_cast<const BYTE*>(order), sizeof order) == 0;
    }
    ~BesideTheProgramFirst()
    {
        if (set_)
            RegDeleteValueW(key_, dll_);
        if (key_)
            RegCloseKey(key_);
    }
    BesideTheProgramFirst(const BesideTheProgramFirst&) = delete;
    BesideTheProgramFirst& operator=(const BesideTheProgramFirst&) = delete;

    bool Set() const { return set_; }

private:
    static constexpr const wchar_t* kKey = L"Software\\Wine\\AppDefaults\\Update.exe\\DllOverrides";
    const wchar_t* dll_;
    HKEY key_ = nullptr;
    bool set_ = false;
};

// The processor a program file or DLL is built for (IMAGE_FILE_MACHINE_*); 0 when unknown.
WORD MachineOf(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    IMAGE_DOS_HEADER dos{};
    DWORD signature = 0;
    IMAGE_FILE_HEADER header{};
    DWORD got = 0;
    const bool read = ReadFile(file, &dos, sizeof dos, &got, nullptr) && got == sizeof dos &&
                      SetFilePointer(file, dos.e_lfanew, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                      ReadFile(file, &signature, sizeof signature, &got, nullptr) && got == sizeof signature &&
                      ReadFile(file, &header, sizeof header, &got, nullptr) && got == sizeof header;
    CloseHandle(file);
    return read && signature == IMAGE_NT_SIGNATURE ? header.Machine : 0;
}

class PlantedDllTest : public InstallationTest {};

// The DLLs that installers were caught loading from their own folder, and those the
// program loads itself (bcrypt hashes the payloads, comctl32 draws the dialog).
// Wine cannot show two cases, where its own DLLs load a name from beside the program
// where Windows' do not, so that a mark would blame Wine and not the program:
// - version.dll is imported by Wine's user32 (Windows' does not import it, and takes the
//   imports of a known DLL from the system folder), so it loads before the program's
//   first line: left out.
// - msimg32.dll is delay-loaded by Wine's uxtheme through a search that passes over the
//   limit the program has set (Windows' loader keeps to it): left out of the dialog,
//   which loads uxtheme; the run with /S loads no uxtheme and keeps it.
const struct {
    const wchar_t* name;
    bool inDialog;
} kPlanted[] = {
    {L"uxtheme", true}, {L"dwmapi", true},   {L"cryptbase", true}, {L"propsys", true}, {L"userenv", true},
    {L"comctl32", true}, {L"bcrypt", true},  {L"winmm", true},     {L"msimg32", false}, {L"oleacc", true},
    {L"setupapi", true}, {L"apphelp", true}, {L"clbcatq", true},
};

TEST_F(PlantedDllTest, ADllBesideTheProgramNeverRuns)
{
    // A DLL built for another processor would be passed over whatever the search order.
    const std::wstring plantedDll = WindowsPathOf(kPlantedDllUnixPath);
    ASSERT_NE(MachineOf(plantedDll), 0);
    ASSERT_EQ(MachineOf(plantedDll), MachineOf(UpdateExe())) << "build the planted DLL for the program's processor";
    for (const auto& [name, inDialog] : kPlanted) {
        SCOPED_TRACE(testing::PrintToString(name));
        const std::wstring downloads = Join(folder_, std::wstring(L"Downloads-") + name);
        MakeFolders(downloads);
        const std::wstring program = Join(downloads, L"Update.exe");
        const std::wstring planted = Join(downloads, std::wstring(name) + L".dll");
        ASSERT_TRUE(CopyFileW(UpdateExe().c_str(), program.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(plantedDll.c_str(), planted.c_str(), FALSE));
        BesideTheProgramFirst order(name);
        ASSERT_TRUE(order.Set());
        const std::wstring mark = planted + L".ran";
        if (inDialog) {
            SCOPED_TRACE("dialog");
            TestGame game(gameDir_, EditionNormal, kInstalled);
            UpdateRun run(program);
            HWND dialog = ExpectDialog(run, game, texts::kEditionNormal);
            EXPECT_NE(dialog, nullptr);
            if (dialog) {
                PressStart(run, dialog);
                // The payloads' hashes were checked with the system's own bcrypt.dll.
                ExpectOnlyMessage(run, texts::kApplied);
            }
            EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
        }
        EXPECT_FALSE(FileExists(mark)) << "the planted DLL ran in the dialog";
        DeleteFileW(mark.c_str());
        {
            SCOPED_TRACE("/S");
            TestGame game(gameDir_, EditionNormal, kInstalled);
            UpdateRun run(program, L"/S");
            EXPECT_EQ(ExpectEndsWithoutAnyWindow(run), static_cast<DWORD>(ExitPatched));
            EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
        }
        EXPECT_FALSE(FileExists(mark)) << "the planted DLL ran with /S";
    }
}

} // namespace
