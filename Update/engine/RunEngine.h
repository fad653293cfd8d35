#pragma once
#include "Update/decisions/LoggedEngine.h"
#include "Update/decisions/LoggedFiles.h"
#include "Update/decisions/RunLog.h"
#include "Update/engine/RealEnginePort.h"

// The engine of this run on this machine: with lines going somewhere, its files and its
// results are logged; otherwise it is the plain engine.
class RunEngine {
public:
    // game: the folders as the program looked them up at its start, once for the run.
    RunEngine(RunLog& log, const LocatedGame& game);
    RunEngine(const RunEngine&) = delete;
    RunEngine& operator=(const RunEngine&) = delete;

    EnginePort& Port() { return port_; }

private:
    LoggedFiles files_;
    RealEnginePort engine_;
    LoggedEngine logged_;
    EnginePort& port_;
};
