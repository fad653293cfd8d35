#include "Update/DialogTexts.h"

namespace {

std::wstring Quoted(const wchar_t* fileName)
{
    return fileName && *fileName ? L"「" + std::wstring(fileName) + L"」" : L"ゲームのデータ";
}

std::wstring Cause(const PatchResult& result)
{
    const std::wstring file = Quoted(result.fileName);
    switch (result.failure) {
    case PatchFailure::NotOurs:
        return file + L"はこの修正パッチが作成したファイルと確認できないため、そのままにしてあります。"
                      L"このファイルを別の場所へ移してから、もう一度アップデートを実行してください。";
    case PatchFailure::AnotherCopy:
        return texts::kAnotherCopyRunning;
    case PatchFailure::InUse:
        return file + L"が他のプログラムで使用中のため、置き換えられませんでした。"
                      L"「Quorvint」を起動している場合は終了してから、もう一度アップデートを実行してください。";
    case PatchFailure::ReadOnly:
        return file + L"に書き込めませんでした。"
                      L"管理者権限で実行するか、ファイルの読み取り専用属性を外してから、もう一度アップデートを実行してください。";
    case PatchFailure::DiskFull:
        return L"ディスクの空き容量が足りないため、" + file + L"を置き換えられませんでした。"
               L"空き容量を増やしてから、もう一度アップデートを実行してください。";
    case PatchFailure::DamagedProgram:
        return L"アップデートのデータが壊れているため、" + file + L"を置き換えられませんでした。"
               L"修正パッチをもう一度ダウンロードしてから実行してください。";
    case PatchFailure::None:
    case PatchFailure::Other:
        break;
    }
    return file + L"を置き換えられませんでした。";
}

} // namespace

std::wstring StartCheckMessage(StartCheck check)
{
    switch (check) {
    case StartCheck::Patchable:
        break;
    case StartCheck::NotInstalled:
        return texts::kNotInstalled;
    case StartCheck::NormalPatched:
        return texts::kNormalPatched;
    case StartCheck::BonusPatched:
        return texts::kBonusPatched;
    case StartCheck::InvalidData:
        return texts::kInvalidData;
    case StartCheck::NoWriteAccess:
        return texts::kNoAccess;
    case StartCheck::ProbeNamesTaken:
        return texts::kProbeNamesTaken;
    case StartCheck::ProbeFailed:
        return texts::kProbeFailed;
    case StartCheck::InstallDirTooLong:
        return texts::kPathTooLong;
    case StartCheck::SaveDirTooLong:
        return texts::kSaveDirTooLong;
    case StartCheck::ArchiveLocked:
        return texts::kArchiveLocked;
    case StartCheck::DetectFailed:
        return texts::kDetectFailed;
    }
    return L"";
}

std::wstring PatchFailureMessage(const PatchResult& result)
{
    const wchar_t* state = result.changed
        ? L"アップデートは完了していません。もう一度実行すると完了します。"
        : L"インストール先のファイルは変更されていません。";
    return Cause(result) + state;
}

std::wstring PatchResultMessage(const PatchResult& result)
{
    switch (result.outcome) {
    case PatchOutcome::Applied:
        return texts::kApplied;
    case PatchOutcome::InvalidEdition:
        return texts::kInvalidData;
    case PatchOutcome::Failed:
        break;
    }
    return PatchFailureMessage(result);
}

std::wstring RecoveryMessage(const RecoveryResult& result)
{
    switch (result.outcome) {
    case Recovery::NothingToDo:
        break;
    case Recovery::Completed:
        return texts::kInterruptedCompleted;
    case Recovery::Undone:
        return texts::kInterruptedUndone;
    case Recovery::Busy:
        return texts::kAnotherCopyRunning;
    case Recovery::Blocked:
        // What was done to the archives first, then the file in the way.
        if (result.archives == Recovery::Completed)
            return texts::kInterruptedCompleted + Cause(result.problem);
        if (result.archives == Recovery::Undone)
            return texts::kInterruptedUndone + Cause(result.problem);
        return PatchFailureMessage(result.problem);
    }
    return L"";
}
