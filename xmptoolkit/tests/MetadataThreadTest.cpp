#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpUtility.h"

#include <gtest/gtest.h>

#include <memory>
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

std::string keywordPacket(int count, const std::string& stem)
{
    std::string packet = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                         "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:subject><rdf:Bag>";
    for (int i = 0; i < count; ++i)
        packet += "<rdf:li>" + stem + std::to_string(i) + "</rdf:li>";
    return packet + "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF>";
}

std::string written(XmpMetadata& metadata)
{
    metadata.serialize(XmpSerialize::Compact, 0);
    std::string text;
    char buffer[4096];
    while (const size_t count = metadata.readSerialization(buffer, sizeof buffer))
        text.append(buffer, count);
    return text;
}

// A thread's parses reuse the memory of documents it let go, including documents made on other
// threads and handed over: a later parse reads and writes exactly what one made first does.
TEST(MetadataThread, DocumentsHandedToAnotherThreadLeaveItsNextParsesIntact)
{
    const std::string large = keywordPacket(3000, "keyword ");
    XmpMetadata first;
    first.parse(large.data(), large.size(), true);
    const std::string expected = written(first);

    std::vector<std::unique_ptr<XmpMetadata>> made(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < made.size(); ++t) {
        threads.emplace_back([t, &made] {
            const std::string packet = keywordPacket(500 * static_cast<int>(t + 1), "other ");
            made[t] = std::make_unique<XmpMetadata>();
            made[t]->parse(packet.data(), packet.size(), true);
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::string kept;
    for (auto& metadata : made) {
        kept += written(*metadata);
        metadata.reset();
    }
    EXPECT_NE(kept.find("other 1999"), std::string::npos);
    for (int round = 0; round < 3; ++round) {
        XmpMetadata again;
        again.parse(large.data(), large.size(), true);
        EXPECT_EQ(written(again), expected) << round;
    }
    EXPECT_EQ(written(first), expected);
}

} // namespace
