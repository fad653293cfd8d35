// The dialog layer lets no exception reach the dialog manager: it reports it in one
// message box, owned by the main window and named after the program, and ends the dialog.
#include "Player.h"
#include "Update/window/AppMessage.h"
#include "Update/window/DialogBase.h"
#include "Update/window/UnexpectedError.h"
#include "Update/decisions/DialogTexts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr UINT kTestDialog = 101;
constexpr int kThrowButton = 1000;

class ThrowingDialog : public CDialogBase {
public:
    enum When { AtInit, InAHandler };
    explicit ThrowingDialog(When when) : CDialogBase(kTestDialog, nullptr), when_(when) {}

protected:
    BOOL OnInitDialog() override
    {
        SetMainWindow(m_hWnd);
        if (when_ == AtInit)
            throw std::runtime_error("at init");
        PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(kThrowButton, BN_CLICKED), 0);
        return TRUE;
    }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR&) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) == kThrowButton)
            throw std::runtime_error("in a handler");
        return false;
    }

private:
    When when_;
};

// Answers this process's message boxes on a second thread while the dialog runs.
class MessageAnswerer {
public:
    MessageAnswerer() : thread_([this] { Run(); }) {}
    ~MessageAnswerer() { Stop(); }
    std::vector<MessageSeen> Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return seen_;
    }

private:
    void Run()
    {
        std::set<HWND> done;
        while (!stop_) {
            HWND window = FindActionableWindow(GetCurrentProcessId(), done);
            if (window) {
                done.insert(window);
                if (KindOf(window) == WindowKind::MessageBox) {
                    seen_.push_back(ReadMessageBox(window));
                    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                }
            }
            Sleep(50);
        }
    }

    std::atomic<bool> stop_{false};
    std::vector<MessageSeen> seen_;
    std::thread thread_;
};

TEST(DialogLayer, AnExceptionIsReportedOnceAndEndsTheDialog)
{
    for (ThrowingDialog::When when : {ThrowingDialog::AtInit, ThrowingDialog::InAHandler}) {
        SCOPED_TRACE(when == ThrowingDialog::AtInit ? "at init" : "in a handler");
        ThrowingDialog dialog(when);
        MessageAnswerer answerer;

        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        SetMainWindow(nullptr);
        const std::vector<MessageSeen> seen = answerer.Stop();

        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, texts::kUnexpectedError);
        EXPECT_EQ(seen[0].caption, L"e2e_tests");
        EXPECT_EQ(seen[0].ownerCaption, L"Dialog layer test");
    }
}

} // namespace
