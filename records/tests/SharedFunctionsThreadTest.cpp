/*
 * Computes one list of answers from the shared helpers on a single thread, then has four threads
 * compute it again and again and counts the lists that differ. The record, the IPTC bytes and the
 * setting are prepared before the threads start and only read afterwards, so no lock is needed
 * around them.
 */
#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/IptcBlocks.h"
#include "records/LinkPaths.h"
#include "records/RecordConstants.h"
#include "records/Settings.h"
#include "records/StringFunctions.h"

#include "TestSettings.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

// The shell reads records on the user-interface thread while metadata workers load others:
// the shared helpers keep no process-wide scratch state, so calls from several threads at once
// give the same answers as calls from one.
TEST(SharedFunctionsThread, CallsFromManyThreadsAtOnce)
{
    TestSettings settings;
    SetRegistryBool(RecordText::MergeIPTCData, true);

    _finddata_t entry;
    entry.time_write = 1136798100;
    entry.size = 3500000;
    const CImageData record("/archive/1923/a.jpg", "a.jpg", FileType::Jpeg, &entry, nullptr);
    // Two keyword datasets in a row: the marker 0x1C, record 2, dataset 25, a length in two bytes
    // with the high one first, then the text. Lengths 4 and 2 give "hamn" and "19".
    const std::vector<uint8_t> iptc = {0x1C, 2, 25, 0, 4, 'h', 'a', 'm', 'n', 0x1C, 2, 25, 0, 2, '1', '9'};

    // Everything that changes during a call is local to it. Of the GUID only the length is
    // compared, as its text differs from call to call.
    const auto answers = [&] {
        std::string text;
        std::vector<std::string> keywords;
        GetIPTCDataset(iptc.data(), iptc.size(), IptcDataset::Keywords, text,
            [&keywords](const std::string& k) { keywords.push_back(k); });
        return std::vector<std::string>{
            record.GetField(FieldCode::ModificationTime),
            record.GetField(FieldCode::FileSize),
            FormatString("%f|%s", 0.25, "x"),
            GetToken("255,128,0", ",", 1),
            MakeAbsolutePath("/a/b/f.jpg", MakeRelativePath("/a/b/f.jpg", "/a/c/g.jpg")),
            keywords.size() == 2 ? keywords[0] + keywords[1] : "",
            GetRegistryBool(RecordText::MergeIPTCData) ? "yes" : "no",
            std::to_string(CreateGuidString().size()),
        };
    };
    const std::vector<std::string> expected = answers();
    // The keyword entry is empty unless exactly two were found; without this check a parser that
    // finds nothing would agree with itself on every thread.
    ASSERT_EQ(expected[5], "hamn19");

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Differences are counted in an atomic and judged after the joins, on the main thread.
            for (int i = 0; i < 100; ++i)
                if (answers() != expected)
                    ++mismatches;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}
