#include "Update/engine/RunEngine.h"

RunEngine::RunEngine(RunLog& log)
    : files_(Files(), log),
      engine_(log.On() ? static_cast<FileLayer&>(files_) : Files()),
      logged_(engine_, log),
      port_(log.On() ? static_cast<EnginePort&>(logged_) : engine_)
{
}
