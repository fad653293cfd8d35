// No exception ever reaches std::terminate (the dialog layer catches them all). Should
// one, the process ends at once with the unexpected-error code. Not through abort():
// on Windows the C runtime's abort() shows a message box in a GUI program, which would
// hold an unattended run for ever; and not through the runtime's verbose handler, which
// prints a demangled type name to a console the program does not have and brings the
// demangler (about 45 KB) into the program file.
#include "Update/decisions/ExitCode.h"
#include "Update/decisions/RunLog.h"

#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    LogTheAbruptEnd(ExitUnexpectedError);
    std::_Exit(ExitUnexpectedError);
}

} // namespace __gnu_cxx
