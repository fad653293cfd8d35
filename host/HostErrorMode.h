#pragma once

namespace host {

// For a run with nobody at the screen: Windows itself shows no critical-error box (a
// drive not ready, a DLL that cannot be loaded) and no "no disk" box for a missing file;
// the call fails instead. Kept for the rest of the process, added to what was set.
void NoSystemErrorBoxes();

} // namespace host
