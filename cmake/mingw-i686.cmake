# 32-bit Windows, what ships. Its tests run under a Wine built for WoW64 (scripts/wine/wow64-root.sh).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLE i686-w64-mingw32)
# The processor the manifest names for the common controls.
set(QUORVINT_MANIFEST_ARCH x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
