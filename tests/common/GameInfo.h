// The found game as the tests make or ask for it. Only for programs that link the engine.
#pragma once
#include "patch/Detection.h"
#include "patch/InstallInfo.h"

#include <cstdint>
#include <string>

// Detection as the program runs it, from a look-up of its own.
inline Detection DetectGame()
{
    return DetectInstallation(LocateGame());
}

// What detection would give for an installation, made directly by the tests that call
// the engine without detecting first.
inline InstallInfo InstallInfoOf(const std::wstring& installDir, const std::wstring& saveDir, std::int32_t edition)
{
    InstallInfo info;
    info.installDir.Create(installDir.c_str());
    info.saveDir.Create(saveDir.c_str());
    info.edition = static_cast<Edition>(edition);  // tests pass codes no edition has, too
    return info;
}
