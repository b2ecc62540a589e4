// Typing into the folder picker's folder box in a folder of 10,000 sub-folders: every
// keystroke looks for the one sub-folder the text begins, so it costs about one listing of
// the folder. The typing benchmark reports the time per keystroke ("per_key_us"); the plain
// listing beside it walks the same folder once with FindFirstFile and FindNextFile.

#include "controls/FolderPicker.h"

#include "platform/TestDriver.h"
#include "platform/afx/WinApp.h"
#include "platform/shell.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFolders = 10000;
const std::string kPrefix = "kbcdef"; // six letters that one folder alone begins with

// A folder under the temporary folder holding the sub-folders, made once, removed at exit.
class Tree {
public:
    Tree()
    {
        m_root
            = std::filesystem::temp_directory_path() / ("kavel-picker-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root);
        // Six letters from the index in base 26, then a number: all names differ early.
        for (int i = 0; i < kFolders; ++i) {
            std::string name;
            for (int n = i, k = 0; k < 6; ++k, n /= 26)
                name.insert(name.begin(), static_cast<char>('a' + n % 26));
            std::filesystem::create_directory(m_root / (name + "-" + std::to_string(i)));
        }
        std::filesystem::create_directory(m_root / (kPrefix + "-scans"));
    }
    ~Tree() { std::filesystem::remove_all(m_root); }
    std::string path() const { return m_root.string(); }

private:
    std::filesystem::path m_root;
};

const Tree& tree()
{
    static const Tree instance;
    return instance;
}

void BM_TypePrefixIntoFolderBox(benchmark::State& state)
{
    platform::display::TestDriver driver;
    CWinApp app("Kavel");
    const std::string folder = tree().path() + "/";
    CFolderPicker picker(folder.c_str(), nullptr, nullptr);
    std::string completed;
    driver.display().answerModal(0, "Select Folder", [&](HWND dialog) {
        HWND box = ::GetDlgItem(dialog, folder_picker::kFolderBoxId);
        double seconds = 0;
        for (auto _ : state) {
            state.PauseTiming();
            ::SetWindowTextA(box, folder.c_str());
            ::SendMessageA(box, EM_SETSEL, folder.size(), static_cast<LPARAM>(folder.size()));
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            for (char c : kPrefix)
                ::SendMessageA(box, WM_CHAR, static_cast<unsigned char>(c), 0);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        char text[1024] = {};
        ::GetWindowTextA(box, text, sizeof text);
        completed = text;
        state.counters["per_key_us"] = benchmark::Counter(
            seconds * 1e6 / static_cast<double>(state.iterations() * static_cast<int64_t>(kPrefix.size())));
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    picker.DoModal();
    if (completed != folder + kPrefix + "-scans")
        state.SkipWithError(("the prefix did not complete: " + completed).c_str());
}
BENCHMARK(BM_TypePrefixIntoFolderBox)->Unit(benchmark::kMillisecond);

void BM_PlainListingOfTheFolder(benchmark::State& state)
{
    const std::string pattern = tree().path() + "/*";
    int64_t names = 0;
    for (auto _ : state) {
        WIN32_FIND_DATAA found;
        HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            state.SkipWithError("the folder cannot be listed");
            break;
        }
        do
            ++names;
        while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    benchmark::DoNotOptimize(names);
}
BENCHMARK(BM_PlainListingOfTheFolder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
