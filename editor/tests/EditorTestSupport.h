#pragma once

// What the record editor's tests share: the program started as it starts, with the record
// editor registered, its own registry file and a folder of small pictures made by the
// desktop's tools, records written into them and read back through fresh records.

#include "editor/ImageProperty.h"
#include "editor/RecordPicture.h"
#include "editor/RecordWindows.h"
#include "platform/TestDriver.h"
#include "platform/userdisplay.h"
#include "platform/userresources.h"
#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"
#include "shell/MainFrame.h"
#include "shelltest/ShellTestSupport.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace editortest {

namespace fs = std::filesystem;

using shelltest::RegistryFile;

// A JPEG of the given size made by cjpeg from a gradient.
inline void makeJpeg(const fs::path& path, int width, int height)
{
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            ppm.push_back(static_cast<char>(x * 255 / std::max(1, width - 1)));
            ppm.push_back(static_cast<char>(y * 255 / std::max(1, height - 1)));
            ppm.push_back(static_cast<char>(96));
        }
    const fs::path source = path.string() + ".ppm";
    testsupport::writeText(source, ppm);
    testsupport::runTool({"cjpeg", "-quality", "95", "-outfile", path.string(), source.string()});
    fs::remove(source);
}

// A large scan: a JPEG of the size made by cjpeg from a gradient written row by row.
inline void makeLargeJpeg(const fs::path& path, int width, int height)
{
    const fs::path source = path.string() + ".ppm";
    {
        std::ofstream out(source, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        std::string row(static_cast<size_t>(width) * 3, '\0');
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                row[static_cast<size_t>(x) * 3] = static_cast<char>(x * 255 / (width - 1));
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(y * 255 / (height - 1));
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(96);
            }
            out.write(row.data(), static_cast<std::streamsize>(row.size()));
        }
    }
    testsupport::runTool({"cjpeg", "-quality", "90", "-outfile", path.string(), source.string()});
    fs::remove(source);
}

// A TIFF made by ImageMagick and rewritten by tiffcp.
inline void makeTiff(const fs::path& path, int width, int height)
{
    const fs::path first = path.string() + ".first.tif";
    testsupport::runTool({"convert", "-size", std::to_string(width) + "x" + std::to_string(height),
        "gradient:red-blue", first.string()});
    testsupport::runTool({"tiffcp", "-c", "none", first.string(), path.string()});
    fs::remove(first);
}

// A file whose record, saved with a long object information, lost a bit of the extension
// that holds that text.
inline void damageExtension(const fs::path& file)
{
    CImageData record(file.string(), file.filename().string(), FileType::Jpeg, nullptr, nullptr);
    record.Load();
    record.m_objectInfo = std::string(100'000, 'o');
    ASSERT_EQ(record.Save(), HandlerResult::Success);
    auto bytes = testsupport::readBytes(file);
    const std::string signature = "http://ns.adobe.com/xmp/extension/";
    const auto part = std::search(bytes.begin(), bytes.end(), signature.begin(), signature.end());
    ASSERT_NE(part, bytes.end());
    part[1000] ^= 0x01;
    testsupport::writeBytes(file, bytes);
}

// A record read from its file now, by a record of its own.
inline std::unique_ptr<CImageData> readRecord(const fs::path& path)
{
    auto record = CMainFrame::MakeImageData(path.c_str());
    if (record)
        record->Load();
    return record;
}

// Writes archive texts into the file's record, keeping the rest.
inline void writeFields(const fs::path& path, const std::map<uint32_t, std::string>& fields)
{
    auto record = readRecord(path);
    ASSERT_TRUE(record);
    for (const auto& [code, text] : fields)
        ASSERT_EQ(record->SetField(code, text), HandlerResult::Success);
    ASSERT_EQ(record->Save(), HandlerResult::Success);
}

using shelltest::windowText;

// A key pressed and let go, its messages taken as the program's own loop takes them: offered
// to the windows from the focus up before they are dispatched.
inline void programKey(int virtualKey)
{
    for (const bool down : {true, false}) {
        platform::user::inputKey(virtualKey, down);
        MSG m;
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (!AfxPreTranslateMessage(&m)) {
                ::TranslateMessage(&m);
                ::DispatchMessageA(&m);
            }
    }
}

// Counts the "changed" messages that reach a window, through its window procedure.
class ChangeCounter {
public:
    explicit ChangeCounter(HWND window)
        : m_window(window)
    {
        s_counter = this;
        m_previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChangeCounter::proc)));
    }
    ~ChangeCounter()
    {
        if (::IsWindow(m_window))
            ::SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        s_counter = nullptr;
    }
    int count() const { return m_count; }

private:
    static LRESULT proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == ::RegisterWindowMessageA("WM_IMAGEDATA_CHANGED_431"))
            ++s_counter->m_count;
        return ::CallWindowProcA(s_counter->m_previous, window, message, wParam, lParam);
    }

    static inline ChangeCounter* s_counter = nullptr;
    HWND m_window = nullptr;
    WNDPROC m_previous = nullptr;
    int m_count = 0;
};

// The shell's fixture (the program started as it starts, its own registry file) with the
// record editor registered in place of the shell's record-window watcher.
class EditorTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        RegisterRecordEditor();
    }

    // A record window a test leaves with edits asks "Save changes?" as the program closes: No,
    // so that the file stays as the test left it and the question does not stand until the
    // window system gives up on it.
    void TearDown() override
    {
        answerBox("Save", IDNO);
        ShellTest::TearDown();
    }

    // A further main window, as "New Window" makes it.
    CMainFrame& newWindow()
    {
        CMainFrame* frame = app->CreateFurtherFrame();
        EXPECT_NE(frame, nullptr);
        driver.pump();
        return *frame;
    }

    // The files as records of the window, as a listing leaves them: not yet read.
    void list(CMainFrame& frame, const std::vector<fs::path>& files)
    {
        std::vector<std::unique_ptr<CImageData>> records;
        for (const fs::path& file : files)
            records.push_back(CMainFrame::MakeImageData(file.c_str()));
        frame.TakeRecords(std::move(records));
        driver.pump();
    }

    // Double-clicks a row of the window's list, as a person does.
    void doubleClickRow(CMainFrame& frame, int row)
    {
        // Record windows open over the main window's top-left corner: the main window comes first.
        ::SetWindowPos(frame.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        driver.pump();
        RECT item{LVIR_BOUNDS, 0, 0, 0};
        ASSERT_TRUE(::SendMessageA(frame.m_wndList.m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(row),
            reinterpret_cast<LPARAM>(&item)));
        driver.doubleClick(frame.m_wndList.m_hWnd, {item.left + 20, (item.top + item.bottom) / 2});
        driver.pump();
    }

    // Waits, dispatching, until the picture's worker is through and what it made has been
    // taken and shown (or its failure); false when that takes longer than a minute.
    bool waitForPicture(const CRecordPicture& picture)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            driver.pump();
            if (!picture.IsDecoding() && picture.GetState() != CRecordPicture::State::Coming)
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool waitForPicture(CImageProperty& window) { return waitForPicture(window.m_sheet.m_picture); }

    // The record window that shows the file, or a failed test.
    CImageProperty& windowOf(const fs::path& file)
    {
        CImageProperty* window = FindRecordWindow(file.string());
        EXPECT_NE(window, nullptr) << "no record window shows " << file;
        if (!window)
            throw std::runtime_error("no record window");
        return *window;
    }

    // Types into one of the Basic page's controls.
    void typeInto(CImageProperty& window, UINT control, const std::string& text, bool replace = false)
    {
        HWND target = ::GetDlgItem(window.m_sheet.m_page1.m_hWnd, static_cast<int>(control));
        ASSERT_NE(target, nullptr);
        // A combo box types into its edit; what the edit held is selected and typed over.
        if (HWND edit = ::GetWindow(target, GW_CHILD))
            target = edit;
        driver.click(target, {3, 3});
        if (replace)
            ::SendMessageA(target, EM_SETSEL, 0, -1);
        driver.typeText(text);
        driver.pump();
    }

    void press(CImageProperty& window, UINT button)
    {
        window.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
            reinterpret_cast<LPARAM>(::GetDlgItem(window.m_hWnd, static_cast<int>(button))));
        driver.pump();
    }

    bool enabled(CImageProperty& window, UINT control)
    {
        return ::IsWindowEnabled(::GetDlgItem(window.m_hWnd, static_cast<int>(control)));
    }

    // Answers the next message box with this caption by pressing `button`, and keeps its text.
    void answerBox(const std::string& caption, int button)
    {
        driver.display().answerModal(0, caption, [this, button](HWND box) {
            boxTexts.push_back(boxText(box));
            ::PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
    }

    // The texts of a message box's statics, joined.
    static std::string boxText(HWND box)
    {
        std::string text;
        for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            char name[32] = {};
            ::GetClassNameA(child, name, sizeof name);
            if (std::string(name) == "Static")
                text += windowText(child);
        }
        return text;
    }

    testsupport::TempDir folder;
    std::vector<std::string> boxTexts;
};

} // namespace editortest
