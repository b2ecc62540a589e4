/*
 * Walks a folder tree one entry per call, without recursion. Begin only resets the state; each
 * Next then reads on from the open search handle, and folders being descended into push their
 * parent's handle and path on m_levels until the inner listing runs out. The device and file id of
 * entered folders are kept for the whole walk, so that links cannot lead it round in a circle.
 * CurrentPath joins the current folder with the entry read last, so it is to be asked before the
 * next call to Next.
 */
#include "shell/DirectoryWalker.h"

#include "platform/filefacts.h"

#include <unistd.h>

#include <new>

namespace {

bool isDots(const char* name)
{
    return (name[0] == '.' && name[1] == '\0') || (name[0] == '.' && name[1] == '.' && name[2] == '\0');
}

bool endsWithSeparator(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

} // namespace

DirectoryWalker::~DirectoryWalker()
{
    closeAll();
}

void DirectoryWalker::closeAll()
{
    // Parents keep their search handles open while the walk is below them, so the saved levels are
    // closed along with the current one.
    if (m_handle >= 0)
        _findclose(m_handle);
    m_handle = kNoHandle;
    for (Level& level : m_levels)
        if (level.handle >= 0)
            _findclose(level.handle);
    m_levels.clear();
}

void DirectoryWalker::Begin(const char* folder, const char* pattern, unsigned flags, int maxDepth)
{
    closeAll();
    m_path.clear();
    m_descentPending = false;
    m_leavePending = false;
    m_ended = false;
    m_entered.clear();
    m_entry = _finddata_t();
    m_pattern = pattern ? pattern : "";
    m_folder = folder ? folder : "";
    m_maxDepth = maxDepth;
    // With kDefaultFlags among them, the caller's other flags are dropped for the fixed set.
    m_flags = (flags & kDefaultFlags) ? 0x74u : flags;
}

std::string DirectoryWalker::joined(const std::string& name) const
{
    return endsWithSeparator(m_folder) ? m_folder + name : m_folder + "/" + name;
}

bool DirectoryWalker::enter(const std::string& folder)
{
    const auto facts = platform::GetFileFacts(folder);
    if (!facts)
        return true; // nothing to know it by; the listing itself decides
    // False if the pair was there already: a link in a/b that points back to a has a's device and
    // id, and is not entered.
    return m_entered.emplace(facts->device, facts->fileId).second;
}

int DirectoryWalker::Next()
{
    const int result = step();
    // The folder is handed out first and entered by the following call; m_entry has to stay
    // untouched in between.
    if (result == kFolder && (m_flags & kDescend) && (m_flags & kSkipDots) && !isDots(m_entry.name))
        m_descentPending = true;
    return result == 200 ? kEnd : result;
}

int DirectoryWalker::step()
{
    if (m_ended)
        return kEnd;
    for (;;) {
        if (m_leavePending) {
            m_leavePending = false;
            return kLeftFolder;
        }
        bool exhausted = false;
        // With a descent pending, m_entry still holds the folder returned last, so no new entry is
        // read over it.
        if (!m_descentPending) {
            if (m_handle == kNoHandle) {
                if (m_levels.empty())
                    enter(m_folder);
                m_handle = _findfirst(joined(m_pattern).c_str(), &m_entry);
                // A pattern that matches nothing in a folder that can be read is an empty
                // folder; so is a folder below the top that cannot be read: it is listed,
                // and the walk goes on with its neighbours.
                if (m_handle == kFailed
                    && (!m_levels.empty() || ::access(m_folder.c_str(), R_OK | X_OK) == 0))
                    exhausted = true;
            } else if (_findnext(m_handle, &m_entry) != 0) {
                exhausted = true;
            }
            if (!exhausted && m_handle == kFailed) {
                // The folder the walk began at cannot be read: there is nothing to walk.
                m_ended = true;
                return kEnd;
            }
        }
        if (exhausted) {
            if (m_flags & kReportLeaving)
                m_leavePending = true;
            if (m_levels.empty()) {
                m_ended = true;
                // Tells a walk that ran to its end from a top folder that could not be read; Next
                // gives its caller kEnd for both.
                return 200;
            }
            if (m_handle >= 0)
                _findclose(m_handle);
            // The parent's search was left open, so the next round goes on with _findnext just
            // after the folder that was entered.
            m_handle = m_levels.back().handle;
            m_folder = std::move(m_levels.back().folder);
            m_levels.pop_back();
            continue;
        }
        if ((m_flags & kSkipDots) && isDots(m_entry.name))
            continue;
        if (m_entry.attrib & _A_SUBDIR) {
            if (!(m_flags & kNoFolders) && !m_descentPending)
                return kFolder;
            if ((m_flags & kDescend) && !isDots(m_entry.name)) {
                m_descentPending = false;
                // A limit of 0 means none. The folder at the limit has been listed but is passed
                // over.
                if (m_maxDepth != 0 && Depth() >= m_maxDepth)
                    continue;
                if (Depth() >= kMaxLevels)
                    return kSlotInUse;
                std::string inner = joined(m_entry.name);
                if (!enter(inner))
                    continue; // entered before in this walk, through a link
                try {
                    // Saved before m_folder and m_handle change, so that a failed allocation
                    // leaves the walk in the folder it was in.
                    m_levels.push_back(Level{m_handle, m_folder});
                } catch (const std::bad_alloc&) {
                    return kOutOfMemory;
                }
                m_folder = std::move(inner);
                m_handle = kNoHandle;
                continue;
            }
            return kFile;
        }
        if (m_flags & kNoFiles)
            continue;
        return kFile;
    }
}

const std::string& DirectoryWalker::CurrentPath()
{
    m_path = joined(m_entry.name);
    return m_path;
}
