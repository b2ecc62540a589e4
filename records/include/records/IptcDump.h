#pragma once

// Diagnostic dumps of IPTC and Photoshop resource blocks, one line per dataset or resource,
// each line beginning with the given prefix.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

// With mode 1, dumps every dataset and answers true; any other mode does nothing.
bool ParseIPTC(const uint8_t* block, size_t length, int mode, std::ostream& out = std::cout,
    const std::string& prefix = "");
void Parse8BIM(
    const uint8_t* block, size_t length, std::ostream& out = std::cout, const std::string& prefix = "\t");
