// Archive bytes from a file are untrusted: loading strings and numbers from them ends with
// values or an archive exception, never a crash, a hang or memory the data did not pay for.
// Whatever loads is stored again and must load back the same.
#include "platform/afx/Archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void storeAndReload(const std::vector<CString>& texts)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        for (const CString& text : texts)
            archive << text;
    }
    file.SeekToBegin();
    CArchive archive(&file, CArchive::load);
    for (const CString& text : texts) {
        CString again;
        archive >> again;
        if (again != text)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile file(data, static_cast<UINT>(size));
    CArchive archive(&file, CArchive::load);
    std::vector<CString> texts;
    try {
        // The history form: a count, then strings.
        WORD count = 0;
        archive >> count;
        for (WORD i = 0; i <= count; ++i) {
            CString text;
            archive >> text;
            texts.push_back(text);
        }
    } catch (CArchiveException* e) {
        e->Delete();
    }
    storeAndReload(texts);
    return 0;
}
