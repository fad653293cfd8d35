// The player knows a window by what makes it one, without waiting for its thread: a
// busy program (a slow machine, a font loading) answers late, and its main dialog must
// not be taken meanwhile for a message box and dismissed.
#include "Player.h"
#include "Update/resource.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr UINT kWithStartButton = 201;
constexpr UINT kWithNothingKnown = 202;

static_assert(IDC_START == 1005, "PlayerTest.rc gives its stand-in the start button's id");

INT_PTR CALLBACK NoHandling(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// A dialog shown by a thread that then answers nothing until the object goes.
class BusyWindow {
public:
    BusyWindow(UINT templateId, const wchar_t* caption)
        : shown_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          thread_([this, templateId, caption] {
              window_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), nullptr,
                                           &NoHandling, 0);
              if (window_) {
                  SetWindowTextW(window_, caption);
                  ShowWindow(window_, SW_SHOWNOACTIVATE);
              }
              SetEvent(shown_);
              WaitForSingleObject(release_, INFINITE);  // no message is taken from now on
              if (window_)
                  DestroyWindow(window_);
          })
    {
        WaitForSingleObject(shown_, INFINITE);
    }
    ~BusyWindow()
    {
        SetEvent(release_);
        thread_.join();
        CloseHandle(shown_);
        CloseHandle(release_);
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

    HWND Window() const { return window_; }

private:
    HANDLE shown_;
    HANDLE release_;
    HWND window_ = nullptr;
    std::thread thread_;
};

TEST(Player, KnowsAWindowWithoutAnAnswerFromItsThread)
{
    const struct {
        const char* name;
        UINT templateId;
        const wchar_t* caption;
        WindowKind kind;
    } cases[] = {
        {"main dialog, whatever its caption reads", kWithStartButton, L"", WindowKind::MainDialog},
        {"about box", kWithNothingKnown, kAboutCaption, WindowKind::AboutBox},
        {"anything else", kWithNothingKnown, kMainCaption, WindowKind::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BusyWindow busy(c.templateId, c.caption);
        ASSERT_NE(busy.Window(), nullptr);
        EXPECT_EQ(KindOf(busy.Window()), c.kind);
        // A window of no known kind is passed by, to be looked at again, never acted on.
        const HWND expected = c.kind == WindowKind::Unknown ? nullptr : busy.Window();
        EXPECT_EQ(FindActionableWindow(GetCurrentProcessId(), {}), expected);
    }
}

} // namespace
