#pragma once

// The names of the event and relation codes (0 to 100; relations below 50, events from 50) and
// the code lists the editor's dialogs offer. Names are UTF-8 ("Död").

#include <cstdint>
#include <span>
#include <string>

// The code's name; "" for a code without one and for every code above 100.
std::string GetBioCodeName(uint32_t code);

int GetEventCodeCount(); // 11
int GetRelationCodeCount(); // 9
int GetOtherRelationCodeCount(); // 12

// The three lists one after the other: events, relations, further relations.
extern const int32_t g_bioCodeLists[32];
std::span<const int32_t> EventCodes();
std::span<const int32_t> RelationCodes();
std::span<const int32_t> OtherRelationCodes();
