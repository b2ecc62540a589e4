#pragma once

// A link from an item to another picture file or folder. It keeps the target twice: as an
// absolute path (written as "URL") and as a path relative to the linking record (written as
// "URRL"), so that a folder tree moved as a whole keeps its links; and the target record's UID.
//
// Paths are kept exactly as given: setting, getting, cloning, loading and saving never change
// them, so a file name such as "100% bild.jpg" survives any number of round trips.

#include <memory>
#include <string>

class CLinkData {
public:
    CLinkData() = default;
    // The two paths up to their first zero byte.
    CLinkData(const std::string& absolutePath, const std::string& relativePath);
    virtual ~CLinkData() = default;

    // A link is set when either path is not empty; the UID alone does not count.
    bool IsSet() const { return !m_url.empty() || !m_urrl.empty(); }

    void SetURL(const std::string& path) { m_url = path; }
    void SetURRL(const std::string& path) { m_urrl = path; }
    void SetUID(const std::string& uid) { m_uid = uid; }
    std::string GetURL() const { return m_url; }
    std::string GetURRL() const { return m_urrl; }
    std::string GetUID() const { return m_uid; }

    std::unique_ptr<CLinkData> Clone() const { return std::make_unique<CLinkData>(*this); }

private:
    std::string m_url;
    std::string m_urrl;
    std::string m_uid;
};
