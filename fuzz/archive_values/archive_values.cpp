// Archive bytes from a file are untrusted: reading numbers of every width and counted strings
// from them ends with values or an archive exception, never a crash, a hang or memory the data
// did not pay for. The first byte says how many of the next bytes are a script of the types to
// read; the rest is the archive. Whatever loads is stored again and must load back the same.
#include "platform/afx/Archive.h"
#include "platform/afx/File.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <variant>
#include <vector>

namespace {

using Value
    = std::variant<BYTE, WORD, DWORD, LONG, SHORT, char, bool, LONGLONG, ULONGLONG, float, double, CString>;

constexpr size_t kMaxScript = 32;

// Reads one value of the script's type; the counted-string reader stands on its own as well.
Value readOne(CArchive& archive, uint8_t op)
{
    auto read = [&archive]<class T>(T value) -> Value {
        archive >> value;
        return value;
    };
    switch (op % 13) {
    case 0:
        return read(BYTE{});
    case 1:
        return read(WORD{});
    case 2:
        return read(DWORD{});
    case 3:
        return read(LONG{});
    case 4:
        return read(SHORT{});
    case 5:
        return read(char{});
    case 6:
        return read(bool{});
    case 7:
        return read(LONGLONG{});
    case 8:
        return read(ULONGLONG{});
    case 9:
        return read(float{});
    case 10:
        return read(double{});
    case 11:
        return read(CString{});
    default:
        return archive.ReadCountedString();
    }
}

bool same(const Value& a, const Value& b)
{
    // Floating values compare by their bytes, so that a stored NaN reads back the same.
    if (const float* x = std::get_if<float>(&a))
        return std::memcmp(x, &std::get<float>(b), sizeof *x) == 0;
    if (const double* x = std::get_if<double>(&a))
        return std::memcmp(x, &std::get<double>(b), sizeof *x) == 0;
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t scriptLength = std::min<size_t>(data[0] % (kMaxScript + 1), size - 1);
    const uint8_t* script = data + 1;
    CMemFile file(data + 1 + scriptLength, static_cast<UINT>(size - 1 - scriptLength));
    std::vector<Value> values;
    {
        CArchive archive(&file, CArchive::load);
        try {
            for (size_t i = 0; i < scriptLength; ++i)
                values.push_back(readOne(archive, script[i]));
        } catch (CArchiveException* e) {
            e->Delete();
        }
    }

    CMemFile stored;
    {
        CArchive archive(&stored, CArchive::store);
        for (const Value& value : values)
            std::visit([&archive](const auto& v) { archive << v; }, value);
    }
    stored.SeekToBegin();
    CArchive archive(&stored, CArchive::load);
    for (const Value& value : values) {
        Value again;
        std::visit(
            [&](const auto& v) {
                auto copy = v;
                archive >> copy;
                again = copy;
            },
            value);
        if (!same(value, again))
            std::abort();
    }
    return 0;
}
