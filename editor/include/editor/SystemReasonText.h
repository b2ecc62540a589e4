#pragma once

// The system's reason for a failed file operation (an errno value) in the interface language:
// Kavel's own words for the reasons a user meets, the C library's text for the others.

#include <string>

std::string SystemReasonText(int error);
