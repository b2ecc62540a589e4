/*
 * Maps event and relation codes to names and hands out the codes in three groups. The groups lie
 * back to back in one array, and the counts serve as both the sizes and the offsets that cut it
 * into spans. Names come from a separate table, so a code added to a group needs its own entry
 * there to have one.
 */
#include "records/BioCodes.h"

#include <array>

namespace {

struct NamedCode {
    uint32_t code;
    // UTF-8 text. A literal is split where a hexadecimal digit follows an escape; unsplit, the "d"
    // would be read as part of the escape.
    const char* name;
};

// Codes without an entry have no name.
constexpr NamedCode kNames[] = {
    {0, "EGO"},
    {11, "Far"},
    {12, "Mor"},
    {13, "Bror"},
    {14, "Syster"},
    {20, "Bror & Syster"},
    {31, "Make"},
    {32, "Hustru"},
    {33, "HS Man"},
    {34, "HS Kvinna"},
    {37, "Sambo"},
    {38, "V\xC3\xA4n"},
    {40, "Barn"},
    {41, "Son"},
    {42, "Dotter"},
    {43, "Fosterfar"},
    {44, "Fostermor"},
    {45, "Fosterbarn"},
    {47, "Fosterson"},
    {48, "Fosterdotter"},
    {49, "KLON"},
    {50,
        "F\xC3\xB6"
        "d"},
    {55, "Dop"},
    {60, "Skola"},
    {72, "Konfirmation"},
    {74, "F\xC3\xB6rlovad"},
    {77, "Gift"},
    {80, "Karri\xC3\xA4r"},
    {91, "Flyttat till"},
    {92, "Flyttat fr\xC3\xA5n"},
    {95, "Annan"},
    {99,
        "D\xC3\xB6"
        "d"},
};

// These follow the array's order and must add up to its 32 entries: 11 + 9 + 12.
constexpr int kEventCount = 11;
constexpr int kRelationCount = 9;
constexpr int kOtherRelationCount = 12;

} // namespace

const int32_t g_bioCodeLists[32] = {
    50, 55, 60, 72, 74, 77, 80, 91, 92, 95, 99, // events
    11, 12, 13, 14, 31, 32, 41, 42, 0, // relations
    43, 44, 20, 33, 34, 37, 38, 40, 45, 47, 48, 49, // further relations
};

std::string GetBioCodeName(uint32_t code)
{
    for (const auto& entry : kNames)
        if (entry.code == code)
            return entry.name;
    return {};
}

int GetEventCodeCount()
{
    return kEventCount;
}

int GetRelationCodeCount()
{
    return kRelationCount;
}

int GetOtherRelationCodeCount()
{
    return kOtherRelationCount;
}

std::span<const int32_t> EventCodes()
{
    return {g_bioCodeLists, kEventCount};
}

std::span<const int32_t> RelationCodes()
{
    return {g_bioCodeLists + kEventCount, kRelationCount};
}

std::span<const int32_t> OtherRelationCodes()
{
    // Starts at index 11 + 9 = 20, the code 43, and runs to the array's end.
    return {g_bioCodeLists + kEventCount + kRelationCount, kOtherRelationCount};
}
