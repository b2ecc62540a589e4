/*
 * Switches the zone of the whole process, not of one thread, while the object lives.
 */
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

// Sets TZ for one test and restores it afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        // Copied at once, as setenv may invalidate what getenv returned.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        setenv("TZ", m_old.c_str(), 1);
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::string m_old = "UTC";
};
