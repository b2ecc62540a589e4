// The desktop portal's file chooser over the session bus. The exchange runs on a thread of its
// own, so that the program's windows keep painting while the user chooses: the call asks for
// the chooser and names a request object, whose Response signal brings the choice.

#include "platform/portalchooser.h"

#include "platform/desktopwindowname.h"
#include "platform/user.h"
#include "platform/userresources.h"

#include "SessionBus.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <unistd.h>

namespace platform::controls {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalObject = "/org/freedesktop/portal/desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
constexpr const char* kBackendRequest = "org.freedesktop.impl.portal.Request";
constexpr const char* kBackendPrefix = "org.freedesktop.impl.portal.desktop.";
constexpr uint64_t kWaitStep = 200'000; // µs between looks at the bus while the user chooses
// A portal that has not answered the call itself by then hangs (the user's choosing comes
// after the answer, in the Response signal).
constexpr uint64_t kCallTimeout = 5'000'000; // µs

constexpr uint32_t kResponseChosen = 0;

struct Exchange {
    std::atomic<bool> done{false};
    bool responded = false;
    bool portalGone = false; // the portal's bus name lost its owner: no answer will come
    uint32_t response = 2;
    std::string chosen;
    PortalAnswer answer = PortalAnswer::Unavailable;
};

using sdbus::Bus;
using sdbus::Message;
using sdbus::Slot;

int readUris(sd_bus_message* message, std::string& first)
{
    int r = sd_bus_message_enter_container(message, 'v', "as");
    if (r < 0)
        return r;
    if ((r = sd_bus_message_enter_container(message, 'a', "s")) < 0)
        return r;
    const char* uri = nullptr;
    while ((r = sd_bus_message_read_basic(message, 's', &uri)) > 0)
        if (first.empty())
            first = uri;
    if (r < 0)
        return r;
    if ((r = sd_bus_message_exit_container(message)) < 0)
        return r;
    return sd_bus_message_exit_container(message);
}

int onResponse(sd_bus_message* message, void* data, sd_bus_error*)
{
    auto& exchange = *static_cast<Exchange*>(data);
    exchange.responded = true;
    if (sd_bus_message_read(message, "u", &exchange.response) < 0)
        return 0;
    if (exchange.response != kResponseChosen || sd_bus_message_enter_container(message, 'a', "{sv}") < 0)
        return 0;
    while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read_basic(message, 's', &key) < 0)
            return 0;
        std::string uri;
        if (std::strcmp(key, "uris") == 0 ? readUris(message, uri) < 0
                                          : sd_bus_message_skip(message, "v") < 0)
            return 0;
        if (!uri.empty())
            exchange.chosen = pathFromFileAddress(uri);
        if (sd_bus_message_exit_container(message) < 0)
            return 0;
    }
    return 0;
}

// The bus tells that a name changed hands; the match lets only the portal's name through. A
// name that had an owner has lost it: the portal ended (or another took its place), and the
// request it held went with it. A name that had none is the portal being started by the call.
int onPortalOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*)
{
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) >= 0 && oldOwner && *oldOwner)
        static_cast<Exchange*>(data)->portalGone = true;
    return 0;
}

// "*.jpg" as "*.[jJ][pP][gG]": the portal's patterns heed letter case, the program's do not.
std::string anyCase(const std::string& pattern)
{
    std::string out;
    for (char c : pattern) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) {
            out += c;
            continue;
        }
        const char lower = static_cast<char>(c | 0x20);
        out += std::string("[") + lower + static_cast<char>(lower - 0x20) + "]";
    }
    return out;
}

int appendFilter(sd_bus_message* m, const PortalFilter& filter)
{
    int r = sd_bus_message_open_container(m, 'r', "sa(us)");
    if (r >= 0)
        r = sd_bus_message_append_basic(m, 's', filter.name.c_str());
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'a', "(us)");
    for (const std::string& pattern : filter.patterns)
        if (r >= 0)
            r = sd_bus_message_append(m, "(us)", 0u, anyCase(pattern).c_str());
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    return r;
}

// One entry of the options dictionary; `value` appends the variant's contents.
template <typename Append>
int appendOption(sd_bus_message* m, const char* key, const char* type, Append value)
{
    int r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0)
        r = sd_bus_message_append_basic(m, 's', key);
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'v', type);
    if (r >= 0)
        r = value();
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    return r;
}

int appendOptions(sd_bus_message* m, const PortalRequest& request, const std::string& token)
{
    int r = sd_bus_message_open_container(m, 'a', "{sv}");
    if (r >= 0)
        r = appendOption(
            m, "handle_token", "s", [&] { return sd_bus_message_append_basic(m, 's', token.c_str()); });
    const int yes = 1;
    if (r >= 0)
        r = appendOption(m, "modal", "b", [&] { return sd_bus_message_append_basic(m, 'b', &yes); });
    const int folder = request.folder ? 1 : 0;
    if (r >= 0)
        r = appendOption(m, "directory", "b", [&] { return sd_bus_message_append_basic(m, 'b', &folder); });
    if (r >= 0 && !request.startFolder.empty())
        r = appendOption(m, "current_folder", "ay", [&] {
            // The folder's bytes with their terminating zero, as the portal wants them.
            return sd_bus_message_append_array(
                m, 'y', request.startFolder.c_str(), request.startFolder.size() + 1);
        });
    if (r >= 0 && !request.folder && !request.filters.empty()) {
        r = appendOption(m, "filters", "a(sa(us))", [&] {
            int s = sd_bus_message_open_container(m, 'a', "(sa(us))");
            for (const PortalFilter& filter : request.filters)
                if (s >= 0)
                    s = appendFilter(m, filter);
            return s >= 0 ? sd_bus_message_close_container(m) : s;
        });
        if (r >= 0)
            r = appendOption(
                m, "current_filter", "(sa(us))", [&] { return appendFilter(m, request.filters.front()); });
    }
    return r >= 0 ? sd_bus_message_close_container(m) : r;
}

// The object path of the request a call with `token` makes: the caller's unique bus name
// without its ":" and with "_" for ".", then the token.
std::string requestPath(sd_bus* bus, const std::string& token)
{
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus, &unique) < 0 || !unique)
        return {};
    std::string sender = unique[0] == ':' ? unique + 1 : unique;
    for (char& c : sender)
        if (c == '.')
            c = '_';
    return std::string(kPortalObject) + "/request/" + sender + "/" + token;
}

// Asks `destination` to close the request object at `path`, without waiting for it: the one
// asked may hang. A name with no owner is not started for it.
void closeRequest(sd_bus* bus, const char* destination, const char* interface, const std::string& path)
{
    sd_bus_message* made = nullptr;
    if (sd_bus_message_new_method_call(bus, &made, destination, path.c_str(), interface, "Close") < 0)
        return;
    Message call(made);
    if (sd_bus_message_set_expect_reply(call.get(), 0) >= 0
        && sd_bus_message_set_auto_start(call.get(), 0) >= 0)
        sd_bus_send(bus, call.get(), nullptr);
}

// The portal ended with its chooser up: the backends that show its dialogs keep them on
// screen until told, so each is asked to close the request's (it has the same path there).
void closeBackendRequests(sd_bus* bus, const std::string& path)
{
    sdbus::Error error;
    sd_bus_message* answered = nullptr;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "ListNames", &error.error, &answered, "")
        < 0)
        return;
    Message reply(answered);
    if (sd_bus_message_enter_container(reply.get(), 'a', "s") < 0)
        return;
    const char* name = nullptr;
    while (sd_bus_message_read_basic(reply.get(), 's', &name) > 0)
        if (std::strncmp(name, kBackendPrefix, std::strlen(kBackendPrefix)) == 0)
            closeRequest(bus, name, kBackendRequest, path);
}

void exchangeWithPortal(
    const PortalRequest& request, const std::string& parent, const std::string& title, Exchange& exchange)
{
    const Bus bus = sdbus::openSessionBus();
    if (!bus)
        return;
    static std::atomic<unsigned> counter{0};
    const std::string token = "kavel" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    const std::string path = requestPath(bus.get(), token);
    sd_bus_slot* slot = nullptr;
    if (path.empty()
        || sd_bus_match_signal(
               bus.get(), &slot, nullptr, path.c_str(), kRequest, "Response", onResponse, &exchange)
            < 0)
        return;
    Slot response(slot);
    // Heard before the call, so that a portal ending at any moment after it is noticed.
    sd_bus_slot* ownerSlot = nullptr;
    const std::string ownerRule = std::string("type='signal',sender='org.freedesktop.DBus',"
                                              "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
                                              "member='NameOwnerChanged',arg0='")
        + kPortal + "'";
    if (sd_bus_add_match(bus.get(), &ownerSlot, ownerRule.c_str(), onPortalOwnerChanged, &exchange) < 0)
        return;
    Slot ownerWatch(ownerSlot);

    sd_bus_message* made = nullptr;
    if (sd_bus_message_new_method_call(bus.get(), &made, kPortal, kPortalObject, kChooser, "OpenFile") < 0)
        return;
    Message call(made);
    if (sd_bus_message_append(call.get(), "ss", parent.c_str(), title.c_str()) < 0
        || appendOptions(call.get(), request, token) < 0)
        return;
    sdbus::Error error;
    sd_bus_message* answered = nullptr;
    if (sd_bus_call(bus.get(), call.get(), kCallTimeout, &error.error, &answered) < 0) {
        // No portal, none with a file chooser, or one that hangs: the built-in chooser takes
        // over, and a portal that gets to the call later closes its chooser straight away.
        closeRequest(bus.get(), kPortal, kRequest, path);
        return;
    }
    Message reply(answered);
    const char* handle = nullptr;
    std::string requestAt = path;
    if (sd_bus_message_read(reply.get(), "o", &handle) >= 0 && handle && path != handle) {
        requestAt = handle;
        // An older portal names the request its own way: listen there instead.
        sd_bus_slot* moved = nullptr;
        if (sd_bus_match_signal(
                bus.get(), &moved, nullptr, handle, kRequest, "Response", onResponse, &exchange)
            < 0)
            return;
        response.reset(moved);
    }
    while (!exchange.responded && !exchange.portalGone) {
        const int processed = sd_bus_process(bus.get(), nullptr);
        if (processed < 0)
            return; // the bus went away
        if (processed == 0 && sd_bus_wait(bus.get(), kWaitStep) < 0)
            return;
    }
    if (!exchange.responded) {
        // The portal ended with its chooser up: the built-in chooser takes over, alone.
        closeBackendRequests(bus.get(), requestAt);
        return;
    }
    exchange.answer = portalAnswerOf(exchange.response, exchange.chosen);
}

std::string defaultTitle(bool folder)
{
    const bool swedish = platform::user::interfaceLanguage() == platform::user::Language::Swedish;
    if (folder)
        return swedish ? "V\xC3\xA4lj mapp" : "Browse for Folder";
    return swedish ? "\xC3\x96ppna" : "Open";
}

} // namespace

PortalAnswer portalAnswerOf(uint32_t response, const std::string& chosen)
{
    // 1 is the user's Cancel, 2 a chooser closed another way (Escape, the window's close): the
    // user's answer too. A choice that is no local file's opens nothing.
    return response == kResponseChosen && !chosen.empty() ? PortalAnswer::Chosen : PortalAnswer::Cancelled;
}

PortalAnswer chooseThroughPortal(const PortalRequest& request, std::string& chosen)
{
    HWND owner = request.owner ? GetAncestor(request.owner, GA_ROOT) : nullptr;
    const std::optional<std::string> parent = platform::user::desktopWindowName(owner);
    if (!parent)
        return PortalAnswer::Unavailable; // no desktop: tests and headless runs
    const std::string title = request.title.empty() ? defaultTitle(request.folder) : request.title;

    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    auto exchange = std::make_shared<Exchange>();
    const DWORD uiThread = GetCurrentThreadId();
    std::thread worker([exchange, request, parent = *parent, title, uiThread] {
        exchangeWithPortal(request, parent, title, *exchange);
        exchange->done.store(true);
        PostThreadMessageA(uiThread, WM_NULL, 0, 0);
    });
    // The program's windows keep painting while the portal's chooser is up.
    bool quit = false;
    WPARAM quitCode = 0;
    while (!exchange->done.load()) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                quitCode = message.wParam;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (!exchange->done.load())
            WaitMessage();
    }
    worker.join();
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    if (ownerWasEnabled) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    if (exchange->answer == PortalAnswer::Chosen)
        chosen = exchange->chosen;
    return exchange->answer;
}

} // namespace platform::controls
