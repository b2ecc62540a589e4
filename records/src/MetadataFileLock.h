#pragma once

// Loads and saves of records run one at a time in the process, each holding this lock for the
// whole life of its handler: the metadata workers of several windows and the editor then never
// work on one file at once, nor on the handlers' process-wide state together.

#include <mutex>

std::unique_lock<std::mutex> LockMetadataFiles();
