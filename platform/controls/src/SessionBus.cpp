// The desktop's session bus, found as the desktop announces it; no bus is started where it
// announces none.

#include "SessionBus.h"

#include <cstdlib>
#include <filesystem>

namespace platform::controls::sdbus {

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

Bus connect(const std::string& address)
{
    if (address.empty())
        return nullptr;
    sd_bus* made = nullptr;
    if (sd_bus_new(&made) < 0)
        return nullptr;
    Bus bus(made);
    if (sd_bus_set_address(bus.get(), address.c_str()) < 0 || sd_bus_set_bus_client(bus.get(), 1) < 0
        || sd_bus_start(bus.get()) < 0)
        return nullptr;
    return bus;
}

} // namespace platform::controls::sdbus
