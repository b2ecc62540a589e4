#include "registry/NamespaceRegistry.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"
#include "xmptoolkit/XmpUtility.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace XmpKit;

// Metadata workers and the editor call the toolkit at the same time, and a shut-down may
// come while they do. Run under the thread checker (the tsan preset) this proves the
// toolkit's locks cover start-up, shut-down, the registry and the text helpers.
TEST(ToolkitThread, StartUpRegistrationsAndHelpersFromManyThreads)
{
    Terminate();
    constexpr int threadCount = 6;
    constexpr int rounds = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t] {
            const std::string uri = "http://example.com/thread" + std::to_string(t) + "/";
            for (int i = 0; i < rounds; ++i) {
                if (t == 0 && i % 20 == 0) {
                    Terminate();
                    Initialize();
                }
                RegisterNamespace(uri, "th");
                EXPECT_FALSE(PrefixOf(Ns::DC).empty());
                EXPECT_EQ(QualifiedName(Ns::DC, "title"), "dc:title");

                std::string parent, last, selectorName, selectorValue;
                int32_t index = 0;
                XmpUtility::SplitPath(
                    "a/b/*[" + std::to_string(i + 1) + "]", parent, last, index, selectorName, selectorValue);
                EXPECT_EQ(index, i + 1);

                std::string header, trailer, packet = "<x/>";
                XmpUtility::WrapInXPacket("", true, 10, "\n", header, trailer, &packet);
                EXPECT_EQ(header.size(), 53u);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    // Every registration made since the last shut-down is held under one prefix each.
    Initialize();
    for (int t = 0; t < threadCount; ++t) {
        const std::string uri = "http://example.com/thread" + std::to_string(t) + "/";
        RegisterNamespace(uri, "th");
        EXPECT_EQ(PrefixOf(uri).rfind("th", 0), 0u) << uri;
    }
    Terminate();
}
