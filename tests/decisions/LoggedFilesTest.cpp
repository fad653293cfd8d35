// The file layer of /LOG: each call reaches the layer below unchanged and comes back with
// its own result, whatever the log does; changes get a line each, looks only when they fail.
#include "StringLog.h"
#include "Update/decisions/LoggedFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Status = FileLayer::Status;
using host::NameKind;

// Each status stands for a kind too, so that the statuses run through every kind.
NameKind KindFor(Status answer)
{
    // Takes CannotTell plus one as the number of kinds, so CannotTell has to stay the last
    // enumerator and the values have to run on from 0 without gaps. With n kinds, the status
    // numbered n starts again at kind 0.
    return static_cast<NameKind>(static_cast<int>(answer) % (static_cast<int>(NameKind::CannotTell) + 1));
}

// Answers every call with one status, and counts the calls that reached it.
struct AnsweringFiles final : FileLayer {
    // Tests change this between calls to steer what the layer below reports next.
    Status answer = Status::Ok;
    bool yes = true;  // the answer of the calls that give a bool
    NameKind notPlain = NameKind::Link;  // what a Link answer says the name is, as the host does
    int calls = 0;

    // The one place where calls are counted. A Link answer goes through host::NotAPlainFile, which
    // is handed the kind, because the log's wording depends on it: the same status can read as a
    // link, a folder or a name that cannot be told.
    Status Next()
    {
        ++calls;
        return answer == Status::Link ? host::NotAPlainFile(notPlain) : answer;
    }
    Status ReadAttributes(const wchar_t*, bool*) override { return Next(); }
    Status ProbeExclusiveWrite(const wchar_t*) override { return Next(); }
    // The comma expression counts the call, fills in 5 MiB (5242880 bytes) and then gives the
    // bool. The status from Next is dropped, as this call has no way to return one.
    bool FreeDiskBytes(const wchar_t*, std::uint64_t* bytes) override { return Next(), *bytes = 5u << 20, yes; }
    Status OpenToRead(const wchar_t*, Handle&) override { return Next(); }
    Status Read(Handle&, void*, std::uint32_t, std::uint32_t* got) override { return Next(), *got = 0, answer; }
    // Reports 20 GiB, a size that does not fit 32 bits, and sets it even when the answer is a
    // failure.
    Status SizeOf(Handle&, std::uint64_t* size) override { return Next(), *size = 5ull << 32, answer; }
    Status ListFolder(const wchar_t*, host::FolderVisitor&) override { return Next(); }
    bool OwnedByUserOrAdministrators(const wchar_t*) override { return Next(), yes; }
    // This call returns a kind and no status, so the answer is mapped by KindFor. Quiet uses the
    // same mapping to predict whether a line is due.
    NameKind KindOf(const wchar_t*) override { return KindFor(Next()); }
    Status ProbeNewFile(const wchar_t*) override { return Next(); }
    Status CreateNew(const wchar_t*, Handle&) override { return Next(); }
    Status Write(Handle&, const void*, std::uint32_t) override { return Next(); }
    Status FlushToReadBack(Handle&) override { return Next(); }
    Status RemoveAndClose(Handle&) override { return Next(); }
    Status Close(Handle&) override { return Next(); }
    Status CopyToNew(const wchar_t*, const wchar_t*) override { return Next(); }
    Status Move(const wchar_t*, const wchar_t*, bool) override { return Next(); }
    Status Remove(const wchar_t*) override { return Next(); }
    Status RemoveIfHolds(const wchar_t*, const host::FileBytes&) override { return Next(); }
    // Neither counted nor steered by the answer, unlike the other calls here.
    bool HoldFolder(const wchar_t*, Folder&) override { return true; }
    Status OpenToRemove(const Folder&, const wchar_t*, Handle&) override { return Next(); }
    Status RemoveOpen(Handle&, const wchar_t*, std::uint64_t) override { return Next(); }
    Status TakeLock(const wchar_t*, Lock&) override { return Next(); }
    // Gives nothing back, so the count is the only sign that the pause reached this layer.
    void Pause(unsigned) override { Next(); }
};

// ListFolder needs a visitor to be given, but the fake layer reports no entries to it.
struct NoEntries final : host::FolderVisitor {
    void Entry(const wchar_t*, bool) override {}
};

// Every call of the layer, each giving its status as a number (a bool as 0 or 1).
struct Call {
    const char* name;
    enum Kind { Change, Look, Chunk, Owner, Link } kind;  // a change, the free space, the lock and a pause always get a line
    std::function<int(FileLayer&)> make;

    // Whether a call answered so gets no line: a look that found what it looked for.
    bool Quiet(Status answer, bool yes) const
    {
        // Looks treat NotFound as an answer and not as a failure, so it stays quiet for them,
        // while a Read that gives NotFound gets a line. Change has no case of its own and falls to
        // the default, which is never quiet.
        switch (kind) {
        case Look: return answer == Status::Ok || answer == Status::NotFound;
        case Chunk: return answer == Status::Ok;  // a read or write: counted, not logged
        case Owner: return yes;
        // Goes by the kind that the fake's KindOf would return for this status: a link or a name
        // that cannot be told gets a line, the other kinds do not.
        case Link: return KindFor(answer) != NameKind::Link && KindFor(answer) != NameKind::CannotTell;
        default: return false;
        }
    }
};

// Builds one row for each call under test, with a lambda that makes the call on whichever layer it
// is given. The same row can thus run against the bare layer and against LoggedFiles, and both
// results compare as plain numbers. A call added to the logged layer needs a row here, with the
// kind that says when it may stay quiet.
std::vector<Call> EveryCall()
{
    // Static because the lambdas pass it by reference after this function has returned. The
    // capture by copy does not take in statics, so a plain local could not simply replace it.
    static FileLayer::Handle handle;
    static NoEntries visitor;
    // The lambdas copy only the pointer. It stays valid because it points to a string literal,
    // which lasts as long as the program.
    const wchar_t* path = L"C:\\Games\\Quorvint\\Arc00.dat";
    const auto status = [](Status s) { return static_cast<int>(s); };
    return {
        {"attributes", Call::Look, [=](FileLayer& f) { bool r; return status(f.ReadAttributes(path, &r)); }},
        {"probe", Call::Look, [=](FileLayer& f) { return status(f.ProbeExclusiveWrite(path)); }},
        {"free space", Call::Change, [=](FileLayer& f) { std::uint64_t b; return int(f.FreeDiskBytes(path, &b)); }},
        {"open", Call::Look, [=](FileLayer& f) { return status(f.OpenToRead(path, handle)); }},
        {"read", Call::Chunk, [=](FileLayer& f) { char b[4]; std::uint32_t g; return status(f.Read(handle, b, 4, &g)); }},
        {"list", Call::Change, [=](FileLayer& f) { return status(f.ListFolder(L"C:\\Games\\*", visitor)); }},
        {"owner", Call::Owner, [=](FileLayer& f) { return int(f.OwnedByUserOrAdministrators(path)); }},
        {"size", Call::Chunk, [=](FileLayer& f) { std::uint64_t b; return status(f.SizeOf(handle, &b)); }},
        {"link", Call::Link, [=](FileLayer& f) { return static_cast<int>(f.KindOf(path)); }},
        {"probe new", Call::Change, [=](FileLayer& f) { return status(f.ProbeNewFile(path)); }},
        {"create", Call::Change, [=](FileLayer& f) { return status(f.CreateNew(path, handle)); }},
        {"write", Call::Chunk, [=](FileLayer& f) { return status(f.Write(handle, "abc", 3)); }},
        {"flush to read back", Call::Change, [=](FileLayer& f) { return status(f.FlushToReadBack(handle)); }},
        {"remove by handle", Call::Change, [=](FileLayer& f) { return status(f.RemoveAndClose(handle)); }},
        {"close after read-back", Call::Look, [=](FileLayer& f) { return status(f.Close(handle)); }},
        {"copy", Call::Change, [=](FileLayer& f) { return status(f.CopyToNew(path, L"C:\\Games\\Quorvint\\Arc00.qvo")); }},
        {"move", Call::Change, [=](FileLayer& f) { return status(f.Move(L"C:\\Games\\Quorvint\\Arc00.qvn", path, true)); }},
        {"remove", Call::Change, [=](FileLayer& f) { return status(f.Remove(path)); }},
        {"remove a save", Call::Change, [=](FileLayer& f) { return status(f.RemoveIfHolds(path, host::FileBytes())); }},
        {"open a save", Call::Look, [=](FileLayer& f) { return status(f.OpenToRemove(FileLayer::Folder(), path, handle)); }},
        {"remove a held save", Call::Change, [=](FileLayer& f) { return status(f.RemoveOpen(handle, path, 0)); }},
        {"lock", Call::Change, [=](FileLayer& f) { FileLayer::Lock l; return status(f.TakeLock(path, l)); }},
        {"pause", Call::Change, [=](FileLayer& f) { return f.Pause(100), 0; }},
    };
}

// Every call, every answer, with the log writing or failing: the result is the layer's.
TEST(LoggedFiles, EveryCallGivesTheLayersOwnResultWhateverTheLog)
{
    // Written out by hand: a status added to the enum is not tried until it is listed here too.
    const Status answers[] = {Status::Ok,     Status::NotFound, Status::Exists, Status::InUse,
                              Status::Denied, Status::DiskFull, Status::Link,   Status::Other};
    for (const Call& call : EveryCall()) {
        for (Status answer : answers) {
            for (bool full : {false, true}) {
                SCOPED_TRACE(testing::Message() << call.name << ", answer " << static_cast<int>(answer)
                                                << (full ? ", log full" : ""));
                // Two equal layers: one is called directly and gives the expected result, the
                // other sits under LoggedFiles. With a single one, the count below would include
                // the direct call.
                AnsweringFiles real, logged;
                real.answer = logged.answer = answer;
                // Calls that give a bool answer yes only together with Ok, so the loop over the
                // statuses tries both of their answers.
                real.yes = logged.yes = answer == Status::Ok;
                StringLogOutput output;
                output.full = full;
                RunLog log(&output);
                LoggedFiles files(logged, log);
                EXPECT_EQ(call.make(files), call.make(real));
                // Exactly one call must arrive below. A wrapper that asked twice, or tried again
                // after a failure, could change files a second time.
                EXPECT_EQ(logged.calls, 1);
                // Nothing is written when the log is full or the call is a quiet one. In every
                // other case a line is due: a read answered Ok leaves the log empty, while the
                // same read answered Denied does not.
                EXPECT_EQ(output.bytes.empty(), full || call.Quiet(answer, real.yes)) << output.bytes;
            }
        }
    }
}

// Runs a script of calls over one layer and one log, switching the layer's answer between groups,
// and looks for the expected lines at the end. Each answer holds until it is set again, so a call
// put in between gets the answer of the group around it.
TEST(LoggedFiles, NamesEachChangeAndItsOutcome)
{
    AnsweringFiles inner;
    StringLogOutput output;
    RunLog log(&output);
    LoggedFiles files(inner, log);
    // Writes, flushes and closes go by handle and carry no path, yet the lines name the file. The
    // path given at the creation therefore has to be remembered along with the handle.
    LayerFile staged(files);
    EXPECT_EQ(staged.CreateNew(L"C:\\Q\\Arc00.qvn"), Status::Ok);
    // Successful writes get no line of their own. Their sizes add up, 4 and 2 here, and appear as
    // "6 bytes written" in the line of the flush.
    EXPECT_EQ(staged.Write("abcd", 4), Status::Ok);
    EXPECT_EQ(staged.Write("ef", 2), Status::Ok);
    EXPECT_EQ(staged.FlushToReadBack(), Status::Ok);
    EXPECT_EQ(staged.Close(), Status::Ok);
    // A second file shows that the count starts anew, with 3 bytes and not 9, and that the name is
    // still known when the file is removed after its flush.
    LayerFile readBack(files);
    EXPECT_EQ(readBack.CreateNew(L"C:\\Q\\Arc01.qvn"), Status::Ok);
    EXPECT_EQ(readBack.Write("abc", 3), Status::Ok);
    EXPECT_EQ(readBack.FlushToReadBack(), Status::Ok);
    EXPECT_EQ(readBack.RemoveAndClose(), Status::Ok);
    EXPECT_EQ(files.CopyToNew(L"C:\\Q\\Arc00.dat", L"C:\\Q\\Arc00.qvo"), Status::Ok);
    // The last argument decides the wording. With false the line says "move ... to new ...", and
    // with true, as in the next move, it says "replace" and puts the target first.
    EXPECT_EQ(files.Move(L"C:\\Q\\Patch.qv1", L"C:\\Q\\Patch.qv2", false), Status::Ok);
    inner.answer = Status::InUse;
    EXPECT_EQ(files.Move(L"C:\\Q\\Arc00.qvn", L"C:\\Q\\Arc00.dat", true), Status::InUse);
    EXPECT_EQ(files.ProbeExclusiveWrite(L"C:\\Q\\Arc01.dat"), Status::InUse);
    // Back to Ok so that the open succeeds, quietly. The size asked for next then fails, and its
    // line must still name Arc04.dat.
    inner.answer = Status::Ok;
    LayerFile measured(files);
    EXPECT_EQ(measured.OpenToRead(L"C:\\Q\\Arc04.dat"), Status::Ok);
    inner.answer = Status::Other;
    std::uint64_t size = 0;
    EXPECT_EQ(measured.SizeOf(&size), Status::Other);
    inner.answer = Status::Denied;
    EXPECT_EQ(files.ProbeNewFile(L"C:\\Q\\Probe0.qv"), Status::Denied);
    inner.answer = Status::NotFound;
    // Removing a file that is not there still gets a line, because a removal counts as a change.
    // The look at attributes that follows gets none for the same answer.
    EXPECT_EQ(files.Remove(L"C:\\Q\\save00.dat"), Status::NotFound);
    EXPECT_EQ(files.ReadAttributes(L"C:\\Q\\Patch.qvl", nullptr), Status::NotFound);
    EXPECT_EQ(files.RemoveIfHolds(L"C:\\Q\\save01.dat", host::FileBytes()), Status::NotFound);
    inner.answer = Status::Exists;
    // Here Exists means that the file no longer holds the expected bytes and was left in place.
    // The log words it as "keep" with a reason, and not as a failed removal.
    EXPECT_EQ(files.RemoveIfHolds(L"C:\\Q\\save07.dat", host::FileBytes()), Status::Exists);
    inner.answer = Status::Ok;
    EXPECT_EQ(files.RemoveIfHolds(L"C:\\Q\\Qsave07.dat", host::FileBytes()), Status::Ok);
    // Two files are open at once before either is removed, so a line must name the file it is
    // about and not the one opened last. The second removal is answered Exists and has to read as
    // "keep", as it does for RemoveIfHolds.
    FileLayer::Handle held[2];
    const FileLayer::Folder folder;
    EXPECT_EQ(files.OpenToRemove(folder, L"C:\\Q\\Qsave08.dat", held[0]), Status::Ok);
    EXPECT_EQ(files.OpenToRemove(folder, L"C:\\Q\\save08.dat", held[1]), Status::Ok);
    EXPECT_EQ(files.RemoveOpen(held[0], L"C:\\Q\\Qsave08.dat", 5), Status::Ok);
    inner.answer = Status::Exists;
    EXPECT_EQ(files.RemoveOpen(held[1], L"C:\\Q\\save08.dat", 5), Status::Exists);
    inner.answer = Status::InUse;
    FileLayer::Lock lock;
    EXPECT_EQ(files.TakeLock(L"C:\\Q\\Patch.qvl", lock), Status::InUse);
    files.Pause(100);

    // Entries that end in "(error " stop before the number, which this test does not fix. Those
    // that end in a line break also pin down that nothing follows the outcome.
    const char* lines[] = {
        "create C:\\Q\\Arc00.qvn: ok\r\n",
        "flush C:\\Q\\Arc00.qvn, 6 bytes written: ok\r\n",
        "flush C:\\Q\\Arc01.qvn, 3 bytes written: ok\r\n",
        "remove C:\\Q\\Arc01.qvn: ok\r\n",
        "copy C:\\Q\\Arc00.dat to new C:\\Q\\Arc00.qvo: ok\r\n",
        "move C:\\Q\\Patch.qv1 to new C:\\Q\\Patch.qv2: ok\r\n",
        "replace C:\\Q\\Arc00.dat with C:\\Q\\Arc00.qvn: in use (error ",
        "open to replace C:\\Q\\Arc01.dat: in use (error ",
        "size of C:\\Q\\Arc04.dat: failed (error ",
        "probe new file C:\\Q\\Probe0.qv: denied (error ",
        "remove C:\\Q\\save00.dat: not there\r\n",
        "remove C:\\Q\\save01.dat: not there\r\n",
        // The program's own finding, with no error of the system's.
        "keep C:\\Q\\save07.dat: changed since the patch began\r\n",
        "remove C:\\Q\\Qsave07.dat: ok\r\n",
        "remove C:\\Q\\Qsave08.dat: ok\r\n",
        "keep C:\\Q\\save08.dat: changed since the patch began\r\n",
        "take lock C:\\Q\\Patch.qvl: in use (error ",
        "wait 100 ms: held by another program, then try again\r\n",
    };
    // Each line is looked for by itself, so the order of the lines in the log is not checked.
    for (const char* line : lines)
        EXPECT_TRUE(output.Holds(line)) << line << "\nin\n" << output.bytes;
    // The "of " in front matters: the line "take lock C:\Q\Patch.qvl" names the same file and is
    // rightly in the log, but does not match this text.
    EXPECT_FALSE(output.Holds("of C:\\Q\\Patch.qvl")) << "a look that finds nothing is no failure";
}

// The layer answers Link also for a name it could not tell: a game folder reached through
// a link to a long path, where Wine gives no file's final path. The log says what is known.
TEST(LoggedFiles, SaysALinkOnlyWhereTheNameIsKnownToBeOne)
{
    // Three kinds behind one and the same status. The line breaks at the ends show that no error
    // number is added to these outcomes.
    const struct {
        NameKind kind;
        const char* line;
    } cases[] = {
        {NameKind::Link, "open C:\\Q\\Arc00.dat: a link\r\n"},
        {NameKind::CannotTell, "open C:\\Q\\Arc00.dat: cannot tell what it is\r\n"},
        {NameKind::Folder, "open C:\\Q\\Arc00.dat: a folder\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        AnsweringFiles inner;
        inner.answer = Status::Link;
        // Has an effect only together with the Link answer set above, since Next reads the kind
        // for no other status.
        inner.notPlain = c.kind;
        StringLogOutput output;
        RunLog log(&output);
        LoggedFiles files(inner, log);
        FileLayer::Handle file;
        // The caller gets Link for all three kinds; only the log's wording tells them apart.
        EXPECT_EQ(files.OpenToRead(L"C:\\Q\\Arc00.dat", file), Status::Link);
        EXPECT_TRUE(output.Holds(c.line)) << output.bytes;
    }
}

} // namespace
