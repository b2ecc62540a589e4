// Showing a file selected in its folder by the desktop's file manager, through the
// org.freedesktop.FileManager1 interface on the session bus.

#include "platform/desktoplauncher.h"
#include "platform/shell.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace platform::controls {

namespace {

constexpr const char* kService = "org.freedesktop.FileManager1";
constexpr const char* kObject = "/org/freedesktop/FileManager1";
// A file manager that has to be started first may take a while; one that answers nothing
// must not hold the program for long.
constexpr int kReplyTimeoutMs = 5000;

struct ConnectionClose {
    void operator()(DBusConnection* c) const
    {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};

struct Error {
    Error() { dbus_error_init(&error); }
    ~Error() { dbus_error_free(&error); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    DBusError error;
};

// The session bus the desktop announces; none where it announces none (libdbus would
// otherwise start a bus of its own for the X display).
std::string sessionBusAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code error;
        const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
        if (std::filesystem::is_socket(socket, error))
            return "unix:path=" + socket.string();
    }
    return {};
}

} // namespace

std::string fileUri(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')
            || b == '/' || b == '-' || b == '.' || b == '_' || b == '~';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[b >> 4];
            uri += kHex[b & 0x0F];
        }
    }
    return uri;
}

FileShower sessionBusFileShower()
{
    return [](const std::string& path) {
        const std::string address = sessionBusAddress();
        if (address.empty())
            return false;
        dbus_threads_init_default(); // SDL may use the library on a thread of its own
        Error error;
        std::unique_ptr<DBusConnection, ConnectionClose> bus(
            dbus_connection_open_private(address.c_str(), &error.error));
        if (!bus)
            return false;
        dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);
        if (!dbus_bus_register(bus.get(), &error.error))
            return false;
        std::unique_ptr<DBusMessage, MessageUnref> call(
            dbus_message_new_method_call(kService, kObject, kService, "ShowItems"));
        if (!call)
            return false;
        const std::string uri = fileUri(path); // plain ASCII, as the bus requires valid UTF-8
        const char* uris[] = {uri.c_str()};
        const char** uriList = uris;
        const char* startupId = "";
        if (!dbus_message_append_args(call.get(), DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &uriList, 1,
                DBUS_TYPE_STRING, &startupId, DBUS_TYPE_INVALID))
            return false;
        // No file manager on the bus, and none it can start, is answered at once with an error.
        std::unique_ptr<DBusMessage, MessageUnref> reply(
            dbus_connection_send_with_reply_and_block(bus.get(), call.get(), kReplyTimeoutMs, &error.error));
        return reply != nullptr;
    };
}

} // namespace platform::controls
