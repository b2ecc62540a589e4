#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Metadata workers of several windows read packets while the editor writes one. Each thread
// has its own objects; they share the namespace registry (which every parse may grow) and the
// alias tables. Run under the thread checker (the tsan preset) this proves the toolkit's lock
// covers the metadata objects too.
TEST(MetadataThread, ObjectsOnSeveralThreadsReadAndWriteIndependently)
{
    constexpr int threadCount = 6;
    constexpr int rounds = 40;
    std::vector<std::thread> threads;
    std::vector<int> failures(threadCount, 0);
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &failures] {
            const std::string ns = "urn:test:thread" + std::to_string(t) + "/";
            for (int i = 0; i < rounds; ++i) {
                const std::string packet = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                                           "<rdf:Description xmlns:t='"
                    + ns + "' xmlns:dc='http://purl.org/dc/elements/1.1/' t:Round='" + std::to_string(i)
                    + "'><dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></dc:subject>"
                      "</rdf:Description></rdf:RDF>";
                XmpMetadata read;
                read.parse(packet.data(), packet.size(), true);
                read.set(XmpKit::Ns::Photoshop, "City", "Turku " + std::to_string(t));
                read.insertItem(XmpKit::Ns::DC, "subject/*[last()]", "c", false);
                read.serialize(XmpSerialize::Compact, 0);
                std::string written;
                char buffer[512];
                while (const size_t count = read.readSerialization(buffer, sizeof buffer))
                    written.append(buffer, count);
                XmpMetadata again;
                again.parse(written.data(), written.size(), true);
                std::string round, keywords;
                uint32_t form = 0;
                again.get(ns, "Round", round, form);
                XmpUtility::JoinArrayItems(again, XmpKit::Ns::Xap, "Keywords", ",", keywords);
                if (round != std::to_string(i) || keywords != "a,b,c")
                    ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(threadCount, 0));
}

} // namespace
