// The one wording of an error the program did not expect: what the dialog layer says
// when a handler raises.
#pragma once

namespace texts {

inline constexpr const wchar_t* kUnexpectedError =
    L"予期しないエラーが発生したため、アップデートを終了します。";

} // namespace texts
