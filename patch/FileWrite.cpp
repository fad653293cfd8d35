#include "patch/FileWrite.h"

using VLib3::VPath;

PatchResult WriteBlockToFile(FileLayer& files, const VPath& path, std::uint32_t size, const void* data)
{
    PatchResult result;
    {
        LayerFile file(files);
        result = StepResult(file.CreateNew(path.Text()));
        // A file of that name was there before: it is not ours to remove.
        if (result.Failed())
            return result;
        result = StepResult(file.Write(data, size));
        // A full disk may show only when the last bytes are flushed.
        if (!result.Failed())
            result = StepResult(file.FlushAndClose());
    }
    if (result.Failed())
        files.Remove(path.Text());
    return result;
}
