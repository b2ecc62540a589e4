#pragma once

// Pixel digests for tests that pin what drawing code draws: each drawing's digest is compared, in
// order, with a recorded list, and a change names the drawings that changed and prints the whole
// list as it now stands, ready to be recorded again.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// 64-bit FNV-1a over the values added, each taken as it is (a byte, a colour, a size).
class PixelDigest {
public:
    void add(uint64_t value)
    {
        m_value ^= value;
        m_value *= 1099511628211ull;
    }
    uint64_t value() const { return m_value; }

private:
    uint64_t m_value = 1469598103934665603ull;
};

class RecordedDigests {
public:
    explicit RecordedDigests(std::span<const uint64_t> expected)
        : m_expected(expected)
    { }

    void check(uint64_t digest, const std::string& name)
    {
        if (m_actual.size() >= m_expected.size() || m_expected[m_actual.size()] != digest)
            m_failures += name + "\n";
        m_actual.push_back(digest);
    }

    // Fails the test when the list differs from the recorded one.
    void report() const
    {
        EXPECT_EQ(m_actual.size(), m_expected.size());
        if (m_failures.empty())
            return;
        std::string all;
        for (uint64_t d : m_actual)
            all += std::to_string(d) + "ull,\n";
        ADD_FAILURE() << "changed:\n" << m_failures << "digests now:\n" << all;
    }

private:
    std::span<const uint64_t> m_expected;
    std::vector<uint64_t> m_actual;
    std::string m_failures;
};
