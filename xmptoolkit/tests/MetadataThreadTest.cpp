#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"
#include "xmptoolkit/XmpUtility.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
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

// A clock that, asked for the time inside a toolkit call, waits until the test lets it go.
class WaitingClock : public ChangeClock {
public:
    void now(ChangeTime& time) override
    {
        time = ChangeTime{};
        time.year = 2024;
        time.month = 5;
        time.day = 1;
        std::unique_lock<std::mutex> hold(m_mutex);
        m_inside = true;
        m_changed.notify_all();
        m_changed.wait_for(hold, std::chrono::seconds(20), [this] { return m_released; });
    }
    void waitUntilInside()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait(hold, [this] { return m_inside; });
    }
    void release()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_inside = false;
    bool m_released = false;
};

// Packets on different threads are read at the same time: a parse, with its registration of a
// new namespace, and a serialisation end while another thread is held up inside a toolkit call.
TEST(MetadataThread, AParseRunsWhileAnotherThreadIsInsideTheToolkit)
{
    WaitingClock clock;
    std::thread held([&clock] { XmpMetadata stamped(clock); });
    clock.waitUntilInside();

    auto other = std::async(std::launch::async, [] {
        const std::string packet = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                                   "<rdf:Description xmlns:w='urn:test:while-held/' w:Place='Turku'/>"
                                   "</rdf:RDF>";
        XmpMetadata metadata;
        metadata.parse(packet.data(), packet.size(), true);
        const std::string text = written(metadata);
        XmpMetadata again;
        again.parse(text.data(), text.size(), true);
        std::string place;
        uint32_t form = 0;
        again.get("urn:test:while-held/", "Place", place, form);
        return place;
    });
    const bool ended = other.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    clock.release();
    held.join();
    ASSERT_TRUE(ended) << "the parse waited for the other thread's call";
    EXPECT_EQ(other.get(), "Turku");
}

// Threads read and write packets that declare shared and private namespaces while another
// thread registers namespaces and aliases and shuts the toolkit down and starts it again. Run
// under the thread checker (the tsan preset). Every round trip keeps its values, aliases
// included.
TEST(MetadataThread, ParsesBesideRegistrationsAndShutDowns)
{
    constexpr int readerCount = 4;
    constexpr int rounds = 60;
    std::atomic<bool> reading = true;
    std::vector<int> failures(readerCount, 0);
    std::vector<std::thread> readers;
    for (int t = 0; t < readerCount; ++t) {
        readers.emplace_back([t, &failures] {
            for (int i = 0; i < rounds; ++i) {
                const std::string own = "urn:test:reader" + std::to_string(t) + "/" + std::to_string(i) + "/";
                // Declared by every reader with its own preferred prefix.
                const std::string shared = "urn:test:shared" + std::to_string(i % 5) + "/";
                const std::string packet = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                                           "<rdf:Description xmlns:o='"
                    + own + "' xmlns:s" + std::to_string(t) + "='" + shared + "' o:Round='"
                    + std::to_string(i) + "' s" + std::to_string(t) + ":Reader='" + std::to_string(t)
                    + "' "
                      "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:creator><rdf:Seq><rdf:li>Ann</rdf:li>"
                      "</rdf:Seq></dc:creator></rdf:Description></rdf:RDF>";
                XmpMetadata first;
                first.parse(packet.data(), packet.size(), true);
                const std::string text = written(first);
                XmpMetadata again;
                again.parse(text.data(), text.size(), true);
                std::string round, reader, author;
                uint32_t form = 0;
                again.get(own, "Round", round, form);
                again.get(shared, "Reader", reader, form);
                again.get(XmpKit::Ns::Xap, "Author", author, form);
                if (round != std::to_string(i) || reader != std::to_string(t) || author != "Ann")
                    ++failures[static_cast<size_t>(t)];
            }
        });
    }
    std::thread registrar([&reading] {
        for (int i = 0; reading.load(); ++i) {
            const std::string ns = "urn:test:registered" + std::to_string(i) + "/";
            XmpMetadata::registerNamespace(ns, "reg");
            try {
                XmpMetadata::registerAlias(ns, "Town", XmpKit::Ns::Photoshop, "City", 0);
            } catch (const xmp_error&) {
                ADD_FAILURE() << "alias " << i << " refused";
            }
            if (i % 7 == 6) {
                XmpKit::Terminate();
                XmpKit::Initialize();
            }
            std::this_thread::yield();
        }
    });
    for (auto& thread : readers)
        thread.join();
    reading = false;
    registrar.join();
    EXPECT_EQ(failures, std::vector<int>(readerCount, 0));
}

} // namespace
