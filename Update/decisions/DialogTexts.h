// Every text the main dialog shows, and the wording of the patch's outcomes.
#pragma once
#include "Update/decisions/StartCheck.h"
#include "patch/PatchResult.h"

#include <string>

namespace texts {

inline constexpr const wchar_t* kNotInstalled =
    L"「Quorvint」はインストールされていません。「Quorvint」のインストールを行ってからアップデートを実行してください。";
inline constexpr const wchar_t* kNotInstalledField = L"インストールされていません";
inline constexpr const wchar_t* kEditionNormal = L"通常版です。通常版用のアップデートを行います。";
inline constexpr const wchar_t* kEditionBonus = L"特典パッチが当たっています。特典パッチ用のアップデートを行います。";
inline constexpr const wchar_t* kNoAccess = L"インストール先にアクセスが出来ません。管理者権限で実行してください。";
inline constexpr const wchar_t* kProbeNamesTaken =
    L"インストール先に「Probe0.qv」から「Probe9.qv」までのファイルが残っているため、書き込めるかどうかを確かめられませんでした。"
    L"これらのファイルを別の場所へ移してから、もう一度アップデートを実行してください。";
// The same names, among other files in the way.
inline constexpr const wchar_t* kProbeNames = L"「Probe0.qv」から「Probe9.qv」までのファイル";
inline constexpr const wchar_t* kProbeFailed =
    L"インストール先にファイルを作成できるかどうかを確かめられませんでした。しばらく待ってから、もう一度アップデートを実行してください。";
inline constexpr const wchar_t* kNormalPatched = L"既に通常版用のアップデートがされています。";
inline constexpr const wchar_t* kBonusPatched = L"既に特典パッチ用のアップデートがされています。";
inline constexpr const wchar_t* kInvalidData = L"インストール先のデータが不正です。";
inline constexpr const wchar_t* kApplied = L"修正パッチが適応されました。";
inline constexpr const wchar_t* kPathTooLong =
    L"インストール先のフォルダのパスが長すぎるため、アップデートを実行できません。"
    L"「Quorvint」をパスの短いフォルダにインストールしてからアップデートを実行してください。";
inline constexpr const wchar_t* kSaveDirTooLong =
    L"セーブデータの場所（アプリケーションデータのフォルダ）のパスが長すぎるため、アップデートを実行できません。"
    L"インストール先のフォルダに問題はありません。";
inline constexpr const wchar_t* kArchiveLocked =
    L"「Arc04.dat」が他のプログラムで使用中か、アクセスが許可されていないため、開けませんでした。"
    L"「Quorvint」を起動している場合は終了してから、もう一度アップデートを実行してください。";
inline constexpr const wchar_t* kDetectFailed =
    L"インストール先を調べることが出来ませんでした。アップデートを実行できません。";
inline constexpr const wchar_t* kInterruptedCompleted =
    L"前回のアップデートが途中で中断されていたため、残りの処理を行ってアップデートを完了しました。";
// After a completion that finished the interrupted patch's removal of the saves.
inline constexpr const wchar_t* kInterruptedSavesRemoved = L"前回の指定どおり、セーブデータを削除しました。";
inline constexpr const wchar_t* kInterruptedUndone =
    L"前回のアップデートが途中で中断されていたため、変更を元に戻しました。ゲームのデータはアップデート前の状態です。";
inline constexpr const wchar_t* kAnotherCopyRunning =
    L"修正パッチがすでに実行中です。実行中の修正パッチが終わってから、必要であればもう一度実行してください。";
inline constexpr const wchar_t* kNoDialog =
    L"アップデートの画面を表示できなかったため、何も変更せずに終了します。"
    L"修正パッチをもう一度ダウンロードしてから実行してください。";

} // namespace texts

// The one message about a log that /LOG asked for and that could not be written, whole
// or in part; the run itself went as it would have without /LOG. inGameFolder: never
// made, as it would have been among the game's files; the player can name another folder.
std::wstring LogNotWrittenMessage(const std::wstring& path, bool inGameFolder = false);

// The message that ends a run which cannot go on to the patch; empty for Patchable.
std::wstring StartCheckMessage(StartCheck check);

// The message for a patch that could not be completed: which file, what the player
// can do, and whether the installation was left as it was.
std::wstring PatchFailureMessage(const PatchResult& result);

// The message for any outcome of ApplyPatch.
std::wstring PatchResultMessage(const PatchResult& result);

// The message for what the recovery at the start did; empty when it had nothing to do.
// probeNamesTaken: the write probe's names, all taken, stand in the way too and are
// named with the files the recovery names.
std::wstring RecoveryMessage(const RecoveryResult& result, bool probeNamesTaken = false);
