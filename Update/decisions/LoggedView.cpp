/*
 * Puts each message in the log before the dialog shows it.
 */
#include "Update/decisions/LoggedView.h"

void LoggedView::ShowMessage(const std::wstring& text)
{
    log_.Line(LogLine() << "message: " << text);
    view_.ShowMessage(text);
}
