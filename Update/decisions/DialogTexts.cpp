/*
 * Turns the outcomes of the start check, the patch and the recovery into the Japanese text the
 * player reads. A failed patch gets two parts: Cause says what stopped it and what the player can
 * do, then StateAfter says whether the update was left half done or the files unchanged. A stopped
 * recovery goes through RecoveryCause, which falls back on Cause for the problem held in its
 * result. The functions keep no state and only build strings, so they can be called in any order.
 */
#include "Update/decisions/DialogTexts.h"

namespace {

// A null or empty name gives plain words for the game's data, without brackets, so the sentence
// built around it still reads whole.
std::wstring Quoted(const wchar_t* fileName)
{
    return fileName && *fileName ? L"「" + std::wstring(fileName) + L"」" : L"ゲームのデータ";
}

// Files (one or several, quoted) that the patch cannot prove its own.
std::wstring InTheWayCause(const std::wstring& files, bool several)
{
    return files + L"はこの修正パッチが作成したファイルと確認できないため、そのままにしてあります。" +
           (several ? L"これらのファイル" : L"このファイル") +
           L"を別の場所へ移してから、もう一度アップデートを実行してください。";
}

// Every name given, quoted, one after another.
template <std::size_t N>
std::wstring QuotedNames(const wchar_t* const (&names)[N])
{
    // Null slots are skipped, and the separator goes in only before a second or later name: a.dat,
    // null, b.dat gives 「a.dat」、「b.dat」. All nulls give an empty string.
    std::wstring files;
    for (const wchar_t* name : names)
        if (name)
            files += (files.empty() ? L"" : L"、") + Quoted(name);
    return files;
}

// Says nothing of the state the game is left in; PatchFailureMessage and RecoveryMessage add that
// around it.
std::wstring Cause(const PatchResult& result)
{
    const std::wstring file = Quoted(result.fileName);
    switch (result.failure) {
    case PatchFailure::InTheWay:
        // The second slot alone decides between plural and singular, so inTheWay must be filled
        // from the front. With a single file the name comes from fileName, not from the list.
        return result.inTheWay[1] ? InTheWayCause(QuotedNames(result.inTheWay), true) : InTheWayCause(file, false);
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
    // No particular advice fits these two, so they share the general sentence below, as would a
    // value the switch does not list.
    case PatchFailure::None:
    case PatchFailure::Other:
        break;
    }
    return file + L"を置き換えられませんでした。";
}

// The text for false says the installed files are unchanged, so RecoveryMessage deals with
// archives that ended all new before it comes here.
const wchar_t* StateAfter(bool archivesMixed)
{
    return archivesMixed ? L"アップデートは完了していません。もう一度実行すると完了します。"
                          : L"インストール先のファイルは変更されていません。";
}

// What stood in the way of the recovery: every file not proven ours, and the write
// probe's names when they are all taken, in one message.
std::wstring RecoveryCause(const RecoveryResult& result, bool probeNamesTaken)
{
    // Not only an archive: a copy or the journal may be held, and nothing was replaced.
    if (result.problem.failure == PatchFailure::InUse)
        return Quoted(result.problem.fileName) +
               L"が他のプログラムで使用中のため、中断されたアップデートを終えられませんでした。"
               L"「Quorvint」を起動している場合は終了してから、もう一度アップデートを実行してください。";
    // A lone file goes to Cause for the singular wording. The probe's names count as several by
    // themselves, so they take the joined list even when no other file is named.
    if (result.problem.failure != PatchFailure::InTheWay || (!result.inTheWay[1] && !probeNamesTaken))
        return Cause(result.problem);
    std::wstring files = QuotedNames(result.inTheWay);
    // kProbeNames carries its own brackets and must not go through Quoted. The std::wstring is
    // needed because two plain character pointers cannot be added.
    if (probeNamesTaken)
        files += (files.empty() ? L"" : L"、") + std::wstring(texts::kProbeNames);
    return InTheWayCause(files, true);
}

// Empty when no saves were removed, so callers append it without a test.
std::wstring SavesAfter(const RecoveryResult& result)
{
    return result.savesRemoved ? texts::kInterruptedSavesRemoved : L"";
}

} // namespace

std::wstring StartCheckMessage(StartCheck check)
{
    // There is no default case: a check without a text here would give the same empty string as
    // Patchable, and so look like a run that may go on.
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
    return Cause(result) + StateAfter(result.archivesMixed);
}

std::wstring PatchResultMessage(const PatchResult& result)
{
    switch (result.outcome) {
    case PatchOutcome::Applied:
        return texts::kApplied;
    case PatchOutcome::InvalidEdition:
        return texts::kInvalidData;
    case PatchOutcome::StepDone:  // never the patch's end: no claim of success
    case PatchOutcome::Failed:
        break;
    }
    return PatchFailureMessage(result);
}

std::wstring RecoveryMessage(const RecoveryResult& result, bool probeNamesTaken)
{
    switch (result.outcome) {
    case Recovery::NothingToDo:
        break;
    case Recovery::Completed:
        return texts::kInterruptedCompleted + SavesAfter(result);
    case Recovery::Undone:
        return texts::kInterruptedUndone;
    case Recovery::Busy:
        return texts::kAnotherCopyRunning;
    case Recovery::Stopped:
        // What was done to the archives first, then the file in the way.
        if (result.archives == ArchivesEnd::AllNew)
            return texts::kInterruptedCompleted + SavesAfter(result) + RecoveryCause(result, probeNamesTaken);
        if (result.archives == ArchivesEnd::AllOld)
            return texts::kInterruptedUndone + RecoveryCause(result, probeNamesTaken);
        // Untouched and Mixed archives end up here. There is no finished work to report, so the
        // cause leads, and only Mixed is told that another run completes the update.
        return RecoveryCause(result, probeNamesTaken) + StateAfter(result.archives == ArchivesEnd::Mixed);
    }
    return L"";
}

std::wstring LogNotWrittenMessage(const std::wstring& path, bool inGameFolder)
{
    if (inGameFolder)
        return L"ログファイル「" + path +
               L"」はゲームのフォルダーの中にあるため、作成しませんでした。ログはゲームのフォルダーの外に指定してください。"
               L"アップデートの処理には影響ありません。";
    return L"ログファイル「" + path + L"」に書き込めませんでした。アップデートの処理には影響ありません。";
}
