#include "records/ImageData.h"
#include "shell/LoaderBlock.h"
#include "shell/ShellHooks.h"
#include "shell/ShellMessages.h"

#include "platform/afx.h"

void LoadRecordMetadata(CImageData& record)
{
    if (auto& load = GetShellHooks().loadRecord)
        load(record);
    else
        record.Load();
}

void LoadMetadataThread(LoaderBlock* block)
{
    const HWND frame = block->hFrameWnd;
    if (block->records.empty()) {
        block->running.store(false, std::memory_order_release);
        return;
    }
    ::PostMessageA(frame, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    const HWND list = block->hListWnd;
    for (size_t i = 0; i < block->records.size(); ++i) {
        if (CImageData* record = block->records[i]) {
            {
                std::lock_guard<std::mutex> hold(block->recordsLock.mutex());
                LoadRecordMetadata(*record);
            }
            if (list)
                ::PostMessageA(
                    list, WM_IMAGEDATA_READ, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(record));
            std::this_thread::yield();
            for (int spins = 0; block->recordsLock.Waited() && spins < 1000; ++spins)
                std::this_thread::yield();
        }
        if (block->stop.load(std::memory_order_acquire))
            break;
    }
    std::vector<CImageData*>().swap(block->records);
    block->running.store(false, std::memory_order_release);
    // The window may be gone by now; the layer does not deliver to a destroyed window.
    ::PostMessageA(frame, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}
