#pragma once

// A depth-first walk over a folder tree, one entry per step. Paths are native and of any
// length; a folder reached a second time through a symbolic link (same device and file id)
// is not entered again, so every folder's contents come once and a link cycle ends.

#include "platform/findfile.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class DirectoryWalker {
public:
    // Flags of Begin.
    static constexpr unsigned kNoFolders = 0x01;
    static constexpr unsigned kNoFiles = 0x02;
    static constexpr unsigned kDescend = 0x04;
    static constexpr unsigned kSkipDots = 0x10;
    static constexpr unsigned kReportLeaving = 0x4000;
    static constexpr unsigned kDefaultFlags = 0x8000; // stands for 0x74
    // Results of Next.
    static constexpr int kFile = 101;
    static constexpr int kFolder = 102;
    static constexpr int kLeftFolder = 120;
    static constexpr int kEnd = -150;
    static constexpr int kSlotInUse = -160;
    static constexpr int kOutOfMemory = -300;
    // The most parent levels the walk keeps.
    static constexpr int kMaxLevels = 130;

    DirectoryWalker() { Begin(nullptr, nullptr, kDefaultFlags, 0); }
    ~DirectoryWalker();
    DirectoryWalker(const DirectoryWalker&) = delete;
    DirectoryWalker& operator=(const DirectoryWalker&) = delete;

    // Starts a walk of `folder` over the entries matching `pattern`; `maxDepth` levels below
    // it are entered at most, 0 for no limit.
    void Begin(const char* folder, const char* pattern, unsigned flags, int maxDepth);
    // One step: kFile, kFolder, kLeftFolder, or kEnd (also when the first folder cannot be
    // read; a folder below it that cannot be read is listed and counts as empty),
    // kSlotInUse when a folder lies deeper than kMaxLevels, kOutOfMemory.
    int Next();
    // The full path of the entry the last step reported.
    const std::string& CurrentPath();
    const _finddata_t& Entry() const { return m_entry; }
    int Depth() const { return static_cast<int>(m_levels.size()); }

private:
    static constexpr intptr_t kNoHandle = -2;
    static constexpr intptr_t kFailed = -1;
    struct Level {
        intptr_t handle = kNoHandle;
        std::string folder;
    };
    int step();
    void closeAll();
    // Marks a folder as entered; false when it was already.
    bool enter(const std::string& folder);
    std::string joined(const std::string& name) const;

    std::vector<Level> m_levels;
    intptr_t m_handle = kNoHandle;
    std::string m_folder;
    std::string m_path;
    _finddata_t m_entry;
    std::string m_pattern;
    unsigned m_flags = 0;
    int m_maxDepth = 0;
    bool m_descentPending = false;
    bool m_leavePending = false;
    bool m_ended = false;
    std::set<std::pair<uint32_t, uint64_t>> m_entered;
};
