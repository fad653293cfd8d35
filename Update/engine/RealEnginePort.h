// The engine itself behind the decisions' port, joined to them by the program; the
// decisions' own tests drive a fake instead.
#pragma once
#include "Update/decisions/EnginePort.h"
#include "patch/FileLayer.h"

// On this machine's installation of the game, through `files` (the real ones, or those of
// a run with /LOG). The game's folders are looked up once: as given, or else by whichever
// of recovery and detection comes first.
class RealEnginePort final : public EnginePort {
public:
    explicit RealEnginePort(FileLayer& files = Files()) : files_(files) {}
    // With the folders already looked up.
    RealEnginePort(const LocatedGame& game, FileLayer& files) : files_(files), located_(game), lookedUp_(true) {}

    void NoSystemErrorBoxes() override;
    RecoveryResult Recover(bool mayRemoveSaves) override;
    Detection Detect() override;
    WriteProbe CanWrite(const VLib3::VPath& installDir) override;
    PatchResult Apply(const InstallInfo& info, bool removeSaves) override;

private:
    const LocatedGame& Located();

    FileLayer& files_;
    LocatedGame located_;
    bool lookedUp_ = false;
};
