#pragma once

// Message maps: each class that handles messages lists its handlers in a static table and
// names its base class, whose table is searched after its own. An entry holds what it
// matches (message, notification code, range of ids) and a small function that decodes the
// message's parameters and calls the handler of the class that declared the entry.

#include "platform/user.h"

#include <cstdint>

class CCmdTarget;

// Marks message handlers in class declarations; it means nothing to the compiler.
#define afx_msg

// Commands and notifications come to OnCmdMsg with their code; these are the special ones.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
// A message reflected back to the control that sent it is this plus the original message.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// What a handler gets: the message and, for commands and notifications, what OnCmdMsg got.
struct AfxDispatch {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT commandId = 0; // the command or control id; for WM_CTLCOLOR, the kind
    void* extra = nullptr;
    LRESULT result = 0;
};

enum class AfxEntryKind : uint8_t {
    End,
    Message, // a window message; the handler's value is the message's result
    Registered, // a message registered by name, read from a variable at dispatch time
    Command, // WM_COMMAND, WM_NOTIFY or their reflections; handled once called
    CommandEx, // as Command, but the handler answers whether it handled
    UpdateUI, // command user interface updates
};

// Answers whether the message was handled.
using AfxHandler = BOOL (*)(CCmdTarget* target, AfxDispatch& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage = 0;
    UINT nCode = 0;
    UINT nID = 0;
    UINT nLastID = 0;
    AfxEntryKind kind = AfxEntryKind::End;
    AfxHandler handler = nullptr;
    const UINT* registered = nullptr;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The parameters of a notification offered through OnCmdMsg.
struct AFX_NOTIFY {
    LRESULT* pResult = nullptr;
    struct NMHDR* pNMHDR = nullptr;
};

// Filled when OnCmdMsg is only asked whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                        \
    {                                                                                                        \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                          \
    {                                                                                                        \
        using ThisClass = theClass;                                                                          \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    AFX_MSGMAP_ENTRY                                                                                         \
    { }                                                                                                      \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]};             \
    return &messageMap;                                                                                      \
    }

#define AFX_ENTRY_(message, code, first, last, kind, body)                                                   \
    AFX_MSGMAP_ENTRY{message, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last),    \
        kind, [](CCmdTarget* target, AfxDispatch& call) -> BOOL {                                            \
            [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(target);                              \
            body                                                                                             \
        }},

// Messages by number.
#define ON_MESSAGE(message, memberFxn)                                                                       \
    AFX_ENTRY_(                                                                                              \
        message, 0, 0, 0, AfxEntryKind::Message, call.result = self->memberFxn(call.wParam, call.lParam);    \
        return TRUE;)

#define ON_REGISTERED_MESSAGE(messageVariable, memberFxn)                                                    \
    AFX_MSGMAP_ENTRY{0, 0, 0, 0, AfxEntryKind::Registered,                                                   \
        [](CCmdTarget* target, AfxDispatch& call) -> BOOL {                                                  \
            call.result = static_cast<ThisClass*>(target)->memberFxn(call.wParam, call.lParam);              \
            return TRUE;                                                                                     \
        },                                                                                                   \
        &(messageVariable)},

// Commands from menus, accelerators and controls.
#define ON_COMMAND(id, memberFxn)                                                                            \
    AFX_ENTRY_(WM_COMMAND, CN_COMMAND, id, id, AfxEntryKind::Command, self->memberFxn(); return TRUE;)
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    AFX_ENTRY_(WM_COMMAND, CN_COMMAND, id, idLast, AfxEntryKind::Command, self->memberFxn(call.commandId);   \
               return TRUE;)
#define ON_COMMAND_EX(id, memberFxn)                                                                         \
    AFX_ENTRY_(                                                                                              \
        WM_COMMAND, CN_COMMAND, id, id, AfxEntryKind::CommandEx, return self->memberFxn(call.commandId);)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                           \
    AFX_ENTRY_(WM_COMMAND, CN_COMMAND, id, idLast, AfxEntryKind::CommandEx,                                  \
               return self->memberFxn(call.commandId);)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                  \
    AFX_ENTRY_(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, AfxEntryKind::UpdateUI,                             \
               self->memberFxn(static_cast<CCmdUI*>(call.extra));                                            \
               return TRUE;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                    \
    AFX_ENTRY_(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, AfxEntryKind::UpdateUI,                         \
               self->memberFxn(static_cast<CCmdUI*>(call.extra));                                            \
               return TRUE;)
#define ON_CONTROL(code, id, memberFxn)                                                                      \
    AFX_ENTRY_(WM_COMMAND, code, id, id, AfxEntryKind::Command, self->memberFxn(); return TRUE;)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                        \
    AFX_ENTRY_(WM_COMMAND, code, id, idLast, AfxEntryKind::Command, self->memberFxn(call.commandId);         \
               return TRUE;)

// Notifications of common controls: handler(NMHDR*, LRESULT*); the _EX form also gets the
// id and answers whether it handled.
#define ON_NOTIFY(code, id, memberFxn)                                                                       \
    AFX_ENTRY_(                                                                                              \
        WM_NOTIFY, code, id, id, AfxEntryKind::Command, auto* notify = static_cast<AFX_NOTIFY*>(call.extra); \
        self->memberFxn(notify->pNMHDR, notify->pResult); return TRUE;)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                         \
    AFX_ENTRY_(WM_NOTIFY, code, id, idLast, AfxEntryKind::Command,                                           \
               auto* notify = static_cast<AFX_NOTIFY*>(call.extra);                                          \
               self->memberFxn(call.commandId, notify->pNMHDR, notify->pResult); return TRUE;)
#define ON_NOTIFY_EX(code, id, memberFxn)                                                                    \
    AFX_ENTRY_(WM_NOTIFY, code, id, id, AfxEntryKind::CommandEx,                                             \
               auto* notify = static_cast<AFX_NOTIFY*>(call.extra);                                          \
               return self->memberFxn(call.commandId, notify->pNMHDR, notify->pResult);)
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn)                                                      \
    AFX_ENTRY_(WM_NOTIFY, code, id, idLast, AfxEntryKind::CommandEx,                                         \
               auto* notify = static_cast<AFX_NOTIFY*>(call.extra);                                          \
               return self->memberFxn(call.commandId, notify->pNMHDR, notify->pResult);)

// Notifications reflected back to the control that sent them. The plain forms keep the
// parent from seeing the notification; the _EX forms let it through when they answer FALSE.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                  \
    AFX_ENTRY_(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, AfxEntryKind::Command, self->memberFxn();           \
               return TRUE;)
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                               \
    AFX_ENTRY_(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, AfxEntryKind::CommandEx, return self->memberFxn();)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    AFX_ENTRY_(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, AfxEntryKind::Command,                               \
               auto* notify = static_cast<AFX_NOTIFY*>(call.extra);                                          \
               self->memberFxn(notify->pNMHDR, notify->pResult); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                \
    AFX_ENTRY_(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, AfxEntryKind::CommandEx,                             \
               auto* notify = static_cast<AFX_NOTIFY*>(call.extra);                                          \
               return self->memberFxn(notify->pNMHDR, notify->pResult);)

// Notifications of the standard controls, by control id.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
