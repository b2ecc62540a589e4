#pragma once

// Counts the exceptions thrown on this thread while a ThrowCounter lives, by their type names.
// The hook behind it (ThrowCounter.cpp) passes every throw on unchanged; it only looks.

#include <map>
#include <string>

class ThrowCounter {
public:
    ThrowCounter();
    ~ThrowCounter();
    ThrowCounter(const ThrowCounter&) = delete;
    ThrowCounter& operator=(const ThrowCounter&) = delete;

    int total() const;
    // "type name × count" for each type thrown, for a failure's message.
    std::string summary() const;

    void note(const char* typeName) { ++m_thrown[typeName]; }

private:
    std::map<std::string, int> m_thrown;
    ThrowCounter* m_outer = nullptr;
};
