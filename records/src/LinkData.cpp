/*
 * Builds a link from two path texts, each cut at its first zero byte.
 */
#include "records/LinkData.h"

CLinkData::CLinkData(const std::string& absolutePath, const std::string& relativePath)
    : m_url(absolutePath.c_str())
    , m_urrl(relativePath.c_str())
{ }
