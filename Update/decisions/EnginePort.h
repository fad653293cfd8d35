// What the program asks of the patch engine, as an interface: the decisions built on
// it are driven by a fake in the tests.
#pragma once
#include "patch/Detection.h"
#include "patch/PatchResult.h"
#include "patch/PatchRecovery.h"

class EnginePort {
public:
    virtual ~EnginePort() = default;

    // Nobody is at the screen: Windows shows none of its own error boxes from here on.
    virtual void NoSystemErrorBoxes() = 0;
    // Brings an interrupted patch to an end; runs before detection. mayRemoveSaves: the
    // interrupted patch's removal of the saves may be finished.
    virtual RecoveryResult Recover(bool mayRemoveSaves) = 0;
    virtual Detection Detect() = 0;
    virtual WriteProbe CanWrite(const VLib3::VPath& installDir) = 0;
    virtual PatchResult Apply(const InstallInfo& info, bool removeSaves) = 0;
};

// The engine itself, on this machine's installation of the game, through `files` (the
// real ones, or those of a run with /LOG). The game's folders are looked up once, by
// whichever of recovery and detection comes first.
class RealEnginePort final : public EnginePort {
public:
    explicit RealEnginePort(FileLayer& files = Files()) : files_(files) {}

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
