// The owner of a registry key: however it is moved, each key that opened is closed
// exactly once, by the last owner, and an owner that holds nothing closes nothing.
#include "host/HostRegistry.h"
#include "tests/common/UninstallRegistry.h"
#include "tests/patch/RegistryKeyWatch.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

const wchar_t kEntryKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\zelk";

TEST(RegistryKey, EachKeyIsClosedOnceByItsLastOwner)
{
    UninstallEntry entry(L"C:\\Games\\Quorvint");
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything; each
        // opens its own keys, which go out of scope before it returns.
        void (*play)();
    };
    const Case cases[] = {
        {"kept", [] { host::RegistryKey key = host::OpenMachineKey(kEntryKey); }},
        {"moved into a new owner", [] {
             host::RegistryKey first = host::OpenMachineKey(kEntryKey);
             host::RegistryKey second(std::move(first));
             EXPECT_FALSE(first);
             EXPECT_TRUE(second);
         }},
        {"moved over an open key", [] {
             host::RegistryKey first = host::OpenMachineKey(kEntryKey);
             host::RegistryKey second = host::OpenMachineKey(kEntryKey);
             // Two keys are open here: the assignment has to close the one second held, and the
             // one taken from first is closed when the lambda ends.
             second = std::move(first);
             EXPECT_FALSE(first);
             EXPECT_TRUE(second);
         }},
        {"moved onto itself", [] {
             host::RegistryKey key = host::OpenMachineKey(kEntryKey);
             // The reference keeps compilers from warning about a plain self-move. An assignment
             // that closed its own key before taking the other's would leave key empty here.
             host::RegistryKey& same = key;
             key = std::move(same);
             EXPECT_TRUE(key);
         }},
        {"empty", [] {
             host::RegistryKey none;
             host::RegistryKey missing = host::OpenMachineKey(L"Software\\Quorvint\\NoSuchKey");
             EXPECT_FALSE(none);
             EXPECT_FALSE(missing);
             none = std::move(missing);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The watch starts before the case opens a key and is asked only after play has returned,
        // when the case's owners are gone.
        RegistryKeyWatch watch;
        ASSERT_TRUE(watch.Watching());
        c.play();
        EXPECT_TRUE(watch.EachClosedOnce());
    }
}

TEST(RegistryKey, ReadsTheValuesOfTheKeyItOwns)
{
    UninstallEntry entry(L"C:\\Games");
    host::RegistryKey key = host::OpenMachineKey(kEntryKey);
    ASSERT_TRUE(key);
    host::RegistryKey owner(std::move(key));
    unsigned long type = 0;
    unsigned long size = 0;
    // With no buffer given, the call reports just the type and the size needed.
    EXPECT_EQ(owner.QueryValue(L"InstallLocation", &type, nullptr, &size), 0);
    EXPECT_EQ(type, host::kRegistryString);
    // The size is in bytes and counts the terminating null: 9 characters of 2 bytes, so 18 on
    // Windows.
    EXPECT_EQ(size, sizeof(L"C:\\Games"));
}

} // namespace
