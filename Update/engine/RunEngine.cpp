/*
 * Wires up the run's engine: log.On(), read once here, settles both file layer and port.
 */
#include "Update/engine/RunEngine.h"

RunEngine::RunEngine(RunLog& log, const LocatedGame& game)
    : files_(Files(), log),
      engine_(game, log.On() ? static_cast<FileLayer&>(files_) : Files()),
      logged_(engine_, log),
      port_(log.On() ? static_cast<EnginePort&>(logged_) : engine_)
{
}
