/*
 * Checks how the path of a linked file is turned into a relative form and back, and which links a
 * record accepts. MakeRelativePath and MakeAbsolutePath are compared with tables of exact strings,
 * then run as inverses on generated and very long pairs. NormalizePath is tested alone, with its
 * rule for refusals. Two tests go through MakeLinkData, where a CImageData supplies the base and
 * the target must pass CanKeepLinkPath.
 */
#include "records/LinkPaths.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"

#include <gtest/gtest.h>
#include <random>

// The base counts as a level even when it is a file: from /a/b/f.jpg the first step up reaches
// /a/b and the second /a, so /a/c/g.jpg becomes ../../c/g.jpg. With no shared folder the target
// comes back absolute, while a base of / or an empty one gives an empty string.
TEST(LinkPaths, RelativePathsCountFromTheBaseItself)
{
    const struct {
        const char* base;
        const char* target;
        const char* relative;
    } cases[] = {
        {"/a/b/f.jpg", "/a/c/g.jpg", "../../c/g.jpg"},
        {"/a/b/f.jpg", "/a/bx/g.jpg", "../../bx/g.jpg"}, // a shared leading text is no shared folder
        {"/a/b/f.jpg", "/a/b/g.jpg", "../g.jpg"}, // the base's own folder
        {"/a/b/f.jpg", "/a/g.jpg", "../../g.jpg"}, // a folder above
        {"/a/b/dummy", "/a/b/c.jpg", "../c.jpg"},
        {"/a/b/f.jpg", "/a", "../.."},
        {"/a/b", "/a/b/c/d.jpg", "c/d.jpg"},
        {"/home/x/f.jpg", "/mnt/y.jpg", "/mnt/y.jpg"}, // no common leading folder
        {"/", "/a.jpg", ""},
        {"", "/a.jpg", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeRelativePath(c.base, c.target), c.relative) << c.base << " -> " << c.target;
}

// Three steps up from /a/b/f.jpg reach the root, so a fourth gives an empty result. Backslashes
// work as separators, yet a path with a drive letter is refused.
TEST(LinkPaths, AbsolutePathsResolveStoredLinks)
{
    const struct {
        const char* base;
        const char* relative;
        const char* absolute;
    } cases[] = {
        {"/a/b/f.jpg", "../../c/g.jpg", "/a/c/g.jpg"},
        {"/a/b/f.jpg", "..\\..\\c\\g.jpg", "/a/c/g.jpg"}, // written on the desktop system
        {"/a/b/f.jpg", "/mnt/y.jpg", "/mnt/y.jpg"},
        {"/a/b/f.jpg", "../../../../x.jpg", ""}, // above the root: no result
        {"/a/b/f.jpg", "C:\\pics\\x.jpg", ""},
        {"/a/b/f.jpg", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeAbsolutePath(c.base, c.relative), c.absolute) << c.base << " + " << c.relative;
}

TEST(LinkPaths, NormalizeResolvesStepsOrRefuses)
{
    const struct {
        const char* path;
        const char* normal; // nullptr: refused
    } cases[] = {
        {"/a//b/./c/../d", "/a/b/d"},
        {"/a/b/..", "/a"},
        {"/a/b/.", "/a/b"},
        {"/..", nullptr},
        {"/a/../..", nullptr},
        {"a/../b", "b"},
        {"a/../..", nullptr},
        {"/", "/"},
        {"/a/b/", "/a/b"},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(NormalizePath(path), c.normal != nullptr) << c.path;
        // The path is rewritten in place, and a refused one must come back exactly as it was
        // passed.
        EXPECT_EQ(path, c.normal ? c.normal : c.path) << c.path;
    }
}

TEST(LinkPaths, GeneratedPairsRoundTrip)
{
    // The fixed seed gives the same pairs on each run, so a failure can be repeated.
    std::mt19937 random(1923);
    const char* names[] = {"a", "b", "bx", "arkiv", "G\xC3\xB6teborg", "100% bild", "x.y", "1923"};
    const auto makePath = [&](int depth) {
        std::string path;
        for (int i = 0; i < depth; ++i)
            path += std::string("/") + names[random() % std::size(names)];
        return path + "/" + names[random() % std::size(names)] + ".jpg";
    };
    for (int i = 0; i < 3000; ++i) {
        const std::string base = makePath(1 + random() % 4);
        std::string target;
        switch (i % 4) {
        case 0:
            target = makePath(1 + random() % 4);
            break;
        case 1:
            target = base.substr(0, base.rfind('/')) + "/other.jpg";
            break; // own folder
        case 2:
            // Cuts the base after its first folder: /a/b/f.jpg gives /a/up.jpg. With a single
            // folder, as in /a/f.jpg, the result lies in the base's own folder instead.
            target = base.substr(0, base.find('/', 1) == std::string::npos ? base.size() : base.find('/', 1))
                + "/up.jpg";
            break; // a folder above
        case 3:
            // Here the base acts as a folder, so the relative form needs no step up.
            target = base + "/below.jpg";
            break;
        }
        const std::string relative = MakeRelativePath(base, target);
        // This holds for pairs without a shared folder too, since their relative form is the
        // absolute target and resolves to itself.
        EXPECT_EQ(MakeAbsolutePath(base, relative), target)
            << base << " -> " << target << " via " << relative;
    }
}

TEST(LinkPaths, LinksOfFileAndFolderRecords)
{
    CImageData file("/a/b/f.jpg", "f.jpg", FileType::Jpeg, nullptr, nullptr);
    auto link = MakeLinkData(file, "/a/c/g.jpg");
    EXPECT_EQ(link->GetURL(), "/a/c/g.jpg");
    EXPECT_EQ(link->GetURRL(), "../../c/g.jpg");
    EXPECT_EQ(link->GetUID(), "");
    EXPECT_EQ(MakeAbsolutePath(file.GetPath(), link->GetURRL()), "/a/c/g.jpg");

    // A folder's links count from a name inside it, so /a/b/c.jpg is stored as ../c.jpg and
    // resolved against /a/b/dummy. A trailing slash must not add a level.
    for (const char* folderPath : {"/a/b", "/a/b/"}) {
        CImageData folder(folderPath, "b", FileType::Folder, nullptr, nullptr);
        auto folderLink = MakeLinkData(folder, "/a/b/c.jpg");
        EXPECT_EQ(folderLink->GetURRL(), "../c.jpg") << folderPath;
        EXPECT_EQ(MakeAbsolutePath("/a/b/dummy", folderLink->GetURRL()), "/a/b/c.jpg");
    }

    // A link is made whatever the paths are; without a relative form it holds the absolute one.
    CImageData root("/", "", FileType::Folder, nullptr, nullptr);
    auto rootLink = MakeLinkData(root, "/x.jpg");
    EXPECT_TRUE(rootLink->IsSet());
}

TEST(LinkPaths, VeryLongPathsAreHandledWhole)
{
    std::string base;
    std::string target;
    // Each folder adds 8 bytes, so the shared part alone is 5600 bytes long.
    for (int i = 0; i < 700; ++i) {
        base += "/folder" + std::to_string(i % 10);
        target += "/folder" + std::to_string(i % 10);
    }
    base += "/deep/f.jpg";
    target += "/other/" + std::string(2000, 'n') + ".jpg";
    ASSERT_GT(base.size(), 5000u);
    const std::string relative = MakeRelativePath(base, target);
    EXPECT_EQ(relative, "../../other/" + std::string(2000, 'n') + ".jpg");
    EXPECT_EQ(MakeAbsolutePath(base, relative), target);
    // A run of 5000 dots is an ordinary name, not a step up, so it is appended to the base.
    EXPECT_EQ(
        MakeAbsolutePath(base, std::string(5000, '.') + "/x"), base + "/" + std::string(5000, '.') + "/x");
}

// A target that is not valid UTF-8 or holds a forbidden character yields a null link. The record's
// own Latin-1 folder does no harm, because the relative form ../../b.jpg steps out of it without
// naming it.
TEST(LinkPaths, ALinkIsMadeOnlyToAPathTheRecordCanKeepExactly)
{
    const struct {
        const char* record;
        const char* target;
        bool made;
    } cases[] = {
        {"/arkiv/a.jpg", "/arkiv/G\xC3\xB6teborg/b.jpg", true}, // UTF-8
        {"/arkiv/a.jpg", "/arkiv/100% bild.jpg", true},
        {"/arkiv/G\xF6teborg/a.jpg", "/arkiv/b.jpg", true}, // only the record's own name is Latin-1
        {"/arkiv/a.jpg", "/arkiv/G\xF6teborg/b.jpg", false}, // a Latin-1 name from an old archive
        {"/arkiv/a.jpg", "/arkiv/b\xE4r.jpg", false},
        {"/arkiv/a.jpg", "/arkiv/\xC3(.jpg", false}, // a broken sequence
        {"/arkiv/a.jpg", "/arkiv/bell\x07.jpg", false}, // a character XML does not allow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        CImageData record(c.record, "a.jpg", FileType::Jpeg, nullptr, nullptr);
        const auto link = MakeLinkData(record, c.target);
        EXPECT_EQ(link != nullptr, c.made);
        EXPECT_EQ(CanKeepLinkPath(c.target), c.made);
        if (link) {
            EXPECT_EQ(link->GetURL(), c.target);
            EXPECT_TRUE(CanKeepLinkPath(link->GetURRL())) << link->GetURRL();
        }
    }
}
