#pragma once

// Makes the calling thread format and read numbers in the C locale while the object lives,
// whatever locale the process has chosen ("0.25", never "0,25").

#include <clocale>
#include <locale.h>

class CLocaleScope {
public:
    CLocaleScope()
        : m_previous(uselocale(cLocale()))
    { }
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t cLocale()
    {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return locale;
    }
    locale_t m_previous;
};
