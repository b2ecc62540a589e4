/*
 * Checks, from tables of cases, how localFilesOfUriList turns the text of a URI list into local
 * paths. Both tests pass the list along with the machine name "kammaren" and compare the paths
 * that come back, order included. The first table holds lists that give paths, the second entries
 * that must drop out without spoiling their neighbours.
 */
#include "UriList.h"

#include <gtest/gtest.h>

using platform::display::localFilesOfUriList;

namespace {

using Paths = std::vector<std::string>;

// The text in what is printed when the comparison fails, which tells the rows of a table apart.
struct ListCase {
    const char* what;
    std::string list;
    Paths paths;
};

TEST(UriList, FileUrisOfThisMachineBecomePaths)
{
    const ListCase cases[] = {
        {"the usual form, lines ended by CR LF", "file:///home/a/b.jpg\r\nfile:///tmp/c.tif\r\n",
            {"/home/a/b.jpg", "/tmp/c.tif"}},
        {"escapes decoded, UTF-8 kept byte for byte", "file:///arkiv/%C3%85sa%201923/bild%2012.jpg",
            {"/arkiv/Åsa 1923/bild 12.jpg"}},
        {"an escape in either case", "file:///a%2fb%2Fc", {"/a/b/c"}},
        {"unescaped bytes as they came", "file:///arkiv/Åsa 1923.jpg\n", {"/arkiv/Åsa 1923.jpg"}},
        {"localhost and this machine's name, in any case", "file://localhost/x\nfile://Kammaren/y\n",
            {"/x", "/y"}},
        {"the short form", "file:/short/form", {"/short/form"}},
        {"the scheme in capitals", "FILE:///upper", {"/upper"}},
        {"comments and empty lines skipped", "# a comment\r\n\r\nfile:///kept\r\n", {"/kept"}},
        {"trailing blanks dropped", "file:///kept  \r\n", {"/kept"}},
    };
    // The name is given in small letters while one row says Kammaren, so /y comes back only if
    // case is ignored.
    for (const ListCase& c : cases)
        EXPECT_EQ(localFilesOfUriList(c.list, "kammaren"), c.paths) << c.what;
}

TEST(UriList, WhatIsNoLocalFileIsLeftOut)
{
    // Dropping goes line by line: in the last row %g1 is no hex escape, so that line goes while /a
    // and /c stay in order.
    const ListCase cases[] = {
        {"another machine's file", "file://elsewhere/x.jpg", {}},
        {"another scheme", "https://example.org/x.jpg\nsmb://server/share/x.jpg", {}},
        {"a relative path", "file:x.jpg", {}},
        {"a host without a path", "file://localhost", {}},
        {"an escape cut short", "file:///x%4", {}},
        {"an escape that is no number", "file:///x%zz.jpg", {}},
        {"a zero byte", "file:///x%00.jpg", {}},
        {"nothing", "", {}},
        {"only line ends", "\r\n\r\n", {}},
        {"the good ones around a bad one stay", "file:///a\nfile:///b%g1\nfile:///c", {"/a", "/c"}},
    };
    for (const ListCase& c : cases)
        EXPECT_EQ(localFilesOfUriList(c.list, "kammaren"), c.paths) << c.what;
}

} // namespace
