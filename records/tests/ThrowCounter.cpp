#include "ThrowCounter.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <typeinfo>

// cxxabi.h declares the throw with types that clash with the compiler's own idea of it, so
// nothing comes from there.
extern "C" char* __cxa_demangle(const char* mangled, char* buffer, size_t* length, int* status);

namespace {

thread_local ThrowCounter* t_counter = nullptr;

using ThrowFunction = void (*)(void*, void*, void (*)(void*));

ThrowFunction nextThrow()
{
    static const auto next = reinterpret_cast<ThrowFunction>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    if (!next) {
        std::fputs("ThrowCounter: the runtime's throw is not found\n", stderr);
        std::abort();
    }
    return next;
}

std::string readableName(const char* mangled)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        __cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : mangled;
}

} // namespace

// Every throw of the test program passes here first: it is noted while a counter lives on the
// throwing thread, and then thrown as the runtime would have thrown it.
extern "C" [[noreturn]] void __cxa_throw(void* thrown, void* type, void (*destroy)(void*))
{
    if (t_counter)
        t_counter->note(type ? static_cast<const std::type_info*>(type)->name() : "?");
    nextThrow()(thrown, type, destroy);
    __builtin_unreachable();
}

ThrowCounter::ThrowCounter()
    : m_outer(t_counter)
{
    t_counter = this;
}

ThrowCounter::~ThrowCounter()
{
    t_counter = m_outer;
}

int ThrowCounter::total() const
{
    int sum = 0;
    for (const auto& [type, count] : m_thrown)
        sum += count;
    return sum;
}

std::string ThrowCounter::summary() const
{
    std::string text;
    for (const auto& [type, count] : m_thrown)
        text += readableName(type.c_str()) + " x " + std::to_string(count) + "; ";
    return text;
}
