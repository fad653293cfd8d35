#pragma once
#include "patch/FileLayer.h"
#include "patch/Journal.h"
#include "patch/PatchFiles.h"
#include "patch/PatchResult.h"

// Puts every staged file in place of its archive, in order. When one cannot be
// replaced, the archives replaced before it get their old bytes back, so that the game
// never runs on a mix of old and new archives, and the patch's files go; the result's
// `changed` says that an archive could not be put back, and then the journal and the
// copies stay for the next start. The journal and the copies stay after the last
// archive too: the caller finishes.
PatchResult ReplaceArchives(FileLayer& files, const PatchPaths& paths, const JournalContents& journal);
