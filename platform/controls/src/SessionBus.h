#pragma once

// The desktop's session bus through sd-bus: owning handles for its objects, and a connection
// to the bus the desktop announces.

#include <systemd/sd-bus.h>

#include <memory>
#include <string>

namespace platform::controls::sdbus {

struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
struct SlotUnref {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;

// An error a call may fill, freed with it.
struct Error {
    Error() = default;
    ~Error() { sd_bus_error_free(&error); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    sd_bus_error error = SD_BUS_ERROR_NULL;
};

// The address of the session bus: DBUS_SESSION_BUS_ADDRESS, else the "bus" socket in
// XDG_RUNTIME_DIR; empty where the desktop announces none.
std::string sessionBusAddress();

// A client connection to a bus by its address, registered with it; null when the address is
// empty or nothing answers there.
Bus connect(const std::string& address);

// A connection to the session bus; null where there is none.
inline Bus openSessionBus()
{
    return connect(sessionBusAddress());
}

} // namespace platform::controls::sdbus
