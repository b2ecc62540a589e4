/*
 * Tests how messages find their way to CWnd objects: reflection of notifications to the control,
 * the maps between handles and objects, creation and self-deletion, subclassing, and
 * pre-translation up the parent chain. Handlers append to one shared list, so a comparison checks
 * both which of them ran and in what order; it is cleared right before the step under test. The
 * fixture creates a parent and a control with id 5, the same id the parent's message map listens
 * for, so a notification could be handled by either of them.
 */
#include "platform/afx/Wnd.h"
#include "platform/TestDriver.h"
#include "platform/afx/AppGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::display::TestDriver;

namespace {

std::vector<std::string> calls;

// A control that takes back its own click; whether the parent sees it too is up to the test.
class ReflectingControl : public CWnd {
public:
    BOOL letParentSee = FALSE;

protected:
    // TRUE means the click is dealt with and FALSE lets it go on to the parent, hence the
    // negation.
    afx_msg BOOL OnReflectedClick()
    {
        calls.push_back("control");
        return !letParentSee;
    }
    // A reflected handler without a BOOL result keeps the notification from the parent. The value
    // stored in the result becomes what SendMessage returns.
    afx_msg void OnReflectedNotify(NMHDR* header, LRESULT* result)
    {
        calls.push_back("control notify " + std::to_string(header->code));
        *result = 3;
    }
    // A non-null brush means the control has answered for itself. The 42 is only a marker to
    // compare and is not used for drawing.
    afx_msg HBRUSH CtlColor(CDC*, UINT kind)
    {
        calls.push_back("control colour " + std::to_string(kind));
        return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(42));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingControl, CWnd)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectedClick)
ON_NOTIFY_REFLECT(NM_CLICK, OnReflectedNotify)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class ParentWnd : public CWnd {
protected:
    afx_msg void OnClicked() { calls.push_back("parent"); }
    afx_msg void OnClickNotify(NMHDR*, LRESULT*) { calls.push_back("parent notify"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ParentWnd, CWnd)
ON_BN_CLICKED(5, OnClicked)
ON_NOTIFY(NM_CLICK, 5, OnClickNotify)
END_MESSAGE_MAP()

class WndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        // A fatal failure here makes the framework skip the test body, so the tests can rely on
        // both windows existing.
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
        ASSERT_TRUE(control.Create(nullptr, "control", WS_VISIBLE, CRect(5, 5, 50, 30), &parent, 5));
    }

    // Members are destroyed in reverse order: the control, then the parent, and the driver last.
    TestDriver driver;
    ParentWnd parent;
    ReflectingControl control;
};

TEST_F(WndTest, ControlsTakeTheirNotificationsBackFirst)
{
    struct Case {
        BOOL letParentSee;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {FALSE, {"control"}},
        {TRUE, {"control", "parent"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        control.letParentSee = c.letParentSee;
        // The low word is the control's id and the high word the notification; the handle in the
        // last argument identifies the object that gets the reflection.
        parent.SendMessage(WM_COMMAND, MAKELONG(5, BN_CLICKED), reinterpret_cast<LPARAM>(control.m_hWnd));
        EXPECT_EQ(calls, c.calls);
    }

    calls.clear();
    NMHDR click = {control.m_hWnd, 5, NM_CLICK};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&click)), 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"control notify " + std::to_string(NM_CLICK)}));

    calls.clear();
    HDC dc = ::GetDC(control);
    EXPECT_EQ(parent.SendMessage(
                  WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control.m_hWnd)),
        42);
    ::ReleaseDC(control, dc);
    // WM_CTLCOLORBTN arrives at the handler as the kind CTLCOLOR_BTN, which is 3.
    EXPECT_EQ(calls, (std::vector<std::string>{"control colour 3"}));
}

TEST_F(WndTest, HandlesMapToPermanentTemporaryOrNoObjects)
{
    EXPECT_EQ(CWnd::FromHandle(parent.m_hWnd), &parent);
    HWND foreign = ::CreateWindowExA(
        0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
    // No object is attached to this handle, so FromHandle makes a temporary one and finds it again
    // on the next call. FromHandlePermanent never makes one and answers null.
    CWnd* temporary = CWnd::FromHandle(foreign);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, foreign);
    EXPECT_EQ(CWnd::FromHandle(foreign), temporary);
    EXPECT_EQ(CWnd::FromHandlePermanent(foreign), nullptr);
    EXPECT_EQ(temporary->GetParent(), &parent);

    ::DestroyWindow(foreign);
    EXPECT_EQ(CWnd::FromHandle(foreign), nullptr); // a stale handle gives no object
    // Deletes the temporary objects, so the pointer obtained above must not be used from here on.
    AfxDeleteTempMaps();

    // Saved beforehand, because DestroyWindow sets the object's own handle to null.
    HWND gone = control.m_hWnd;
    control.DestroyWindow();
    EXPECT_EQ(control.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandle(gone), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(gone), nullptr);
}

// A window that records its messages and deletes itself when its window goes.
class SelfDeletingWnd : public CWnd {
public:
    // The flag lives outside the object, so it can still be read after the object has deleted
    // itself.
    explicit SelfDeletingWnd(bool* deleted)
        : m_deleted(deleted)
    { }
    ~SelfDeletingWnd() override { *m_deleted = true; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        calls.push_back(std::string("create ") + cs->lpszName);
        return CWnd::OnCreate(cs);
    }
    afx_msg void OnDestroy()
    {
        calls.push_back("destroy");
        CWnd::OnDestroy();
    }
    void PostNcDestroy() override
    {
        calls.push_back("post nc destroy");
        // Has to be the last statement, as no member may be touched afterwards; it also requires
        // the object to come from new.
        delete this;
    }
    DECLARE_MESSAGE_MAP()

private:
    bool* m_deleted;
};

BEGIN_MESSAGE_MAP(SelfDeletingWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST_F(WndTest, ObjectsSeeCreationAndMayDeleteThemselvesAtTheEnd)
{
    bool deleted = false;
    auto* window = new SelfDeletingWnd(&deleted);
    calls.clear();
    ASSERT_TRUE(window->CreateEx(0, nullptr, "popup", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Copied while the object exists; destroying the window deletes the object and leaves the
    // pointer dangling.
    HWND handle = window->m_hWnd;
    EXPECT_EQ(calls, (std::vector<std::string>{"create popup"}));
    ::DestroyWindow(handle);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(calls, (std::vector<std::string>{"create popup", "destroy", "post nc destroy"}));
}

// Subclassing an existing window puts an object in front of its procedure and back out.
TEST_F(WndTest, SubclassingTakesAndGivesBackTheProcedure)
{
    HWND foreign = ::CreateWindowExA(
        0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
    ::SetWindowLongPtrA(foreign, GWLP_ID, 5);
    const LONG_PTR before = ::GetWindowLongPtrA(foreign, GWLP_WNDPROC);
    ReflectingControl wrapper;
    // No child has id 99, so the call fails and leaves the wrapper free to attach later.
    EXPECT_FALSE(wrapper.SubclassDlgItem(99, &parent));
    // The fixture's control also has id 5 and has to go, so that the lookup can only find the
    // foreign window.
    control.DestroyWindow();
    ASSERT_TRUE(wrapper.SubclassDlgItem(5, &parent));
    EXPECT_EQ(CWnd::FromHandlePermanent(foreign), &wrapper);
    calls.clear();
    parent.SendMessage(WM_COMMAND, MAKELONG(5, BN_CLICKED), reinterpret_cast<LPARAM>(foreign));
    EXPECT_EQ(calls, (std::vector<std::string>{"control"}));

    // Detaches the wrapper without destroying the window, which goes on with the procedure it had
    // before.
    EXPECT_EQ(wrapper.UnsubclassWindow(), foreign);
    EXPECT_EQ(CWnd::FromHandlePermanent(foreign), nullptr);
    EXPECT_EQ(::GetWindowLongPtrA(foreign, GWLP_WNDPROC), before);
    EXPECT_TRUE(::IsWindow(foreign));
}

class TranslatingWnd : public CWnd {
public:
    explicit TranslatingWnd(std::string name, bool eat = false)
        : m_name(std::move(name))
        , m_eat(eat)
    { }
    // Returning TRUE ends the walk, so windows further up are not asked.
    BOOL PreTranslateMessage(MSG*) override
    {
        calls.push_back(m_name);
        return m_eat;
    }

private:
    std::string m_name;
    bool m_eat;
};

TEST_F(WndTest, PreTranslationWalksFromTheTargetUpToTheStop)
{
    TranslatingWnd top("top"), middle("middle"), leaf("leaf");
    ASSERT_TRUE(top.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(middle.Create(nullptr, "", 0, CRect(0, 0, 50, 50), &top, 1));
    ASSERT_TRUE(leaf.Create(nullptr, "", 0, CRect(0, 0, 10, 10), &middle, 2));
    // A foreign window between objects is passed over.
    HWND foreign = ::CreateWindowExA(
        0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 5, 5, leaf, nullptr, nullptr, nullptr);

    MSG msg = {};
    msg.hwnd = foreign;
    msg.message = WM_KEYDOWN;
    calls.clear();
    // The walk starts at the foreign window, which has no object to ask, and includes the stop
    // window itself: "top" is still called, as is "middle" in the next check.
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(top, &msg));
    EXPECT_EQ(calls, (std::vector<std::string>{"leaf", "middle", "top"}));

    calls.clear();
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(middle, &msg));
    EXPECT_EQ(calls, (std::vector<std::string>{"leaf", "middle"}));

    // A child of "top" that takes the message, so "top" does not appear in the list although it is
    // the stop window.
    TranslatingWnd eater("eater", true);
    ASSERT_TRUE(eater.Create(nullptr, "", 0, CRect(0, 0, 10, 10), &top, 3));
    msg.hwnd = eater;
    calls.clear();
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(top, &msg));
    EXPECT_EQ(calls, (std::vector<std::string>{"eater"}));
}

} // namespace
