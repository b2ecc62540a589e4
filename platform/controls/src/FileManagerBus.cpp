// Showing a file selected in its folder by the desktop's file manager, through the
// org.freedesktop.FileManager1 interface on the session bus.

#include "platform/desktoplauncher.h"
#include "platform/shell.h"

#include "SessionBus.h"

namespace platform::controls {

namespace {

constexpr const char* kService = "org.freedesktop.FileManager1";
constexpr const char* kObject = "/org/freedesktop/FileManager1";
// A file manager that has to be started first may take a while; one that answers nothing
// must not hold the program for long.
constexpr uint64_t kReplyTimeoutUs = 5'000'000;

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
        const sdbus::Bus bus = sdbus::openSessionBus();
        if (!bus)
            return false;
        sd_bus_message* made = nullptr;
        if (sd_bus_message_new_method_call(bus.get(), &made, kService, kObject, kService, "ShowItems") < 0)
            return false;
        const sdbus::Message call(made);
        const std::string uri = fileUri(path); // plain ASCII, as the bus requires valid UTF-8
        const char* startupId = "";
        if (sd_bus_message_append(call.get(), "ass", 1, uri.c_str(), startupId) < 0)
            return false;
        // No file manager on the bus, and none it can start, is answered at once with an error.
        sdbus::Error error;
        sd_bus_message* answered = nullptr;
        const int r = sd_bus_call(bus.get(), call.get(), kReplyTimeoutUs, &error.error, &answered);
        const sdbus::Message reply(answered);
        return r >= 0;
    };
}

} // namespace platform::controls
