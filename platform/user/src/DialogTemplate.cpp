/*
 * Decodes a binary dialog template into a DialogTemplate and its items. Reader moves a cursor over
 * the bytes; a number read past the end gives zero and clears its ok flag for good, so
 * parseDialogTemplate can read a run of fields and test once afterwards. Any failed read makes the
 * whole parse return nothing, not a partial template. The first two words decide between the
 * classic and the extended layout, which order and size their fields differently.
 */
#include "DialogTemplate.h"

#include "platform/codepage.h"

namespace platform::user {

namespace {

// Borrows the bytes without copying them, so they must outlive the reader. The position never
// passes the size.
class Reader {
public:
    Reader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    { }

    bool ok() const { return m_ok; }
    size_t position() const { return m_pos; }

    uint16_t word()
    {
        if (m_pos + 2 > m_size) {
            m_ok = false;
            return 0;
        }
        // Low byte first: 0x34 0x12 gives 0x1234.
        const uint16_t v = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    uint32_t dword()
    {
        const uint32_t low = word();
        const uint32_t high = word();
        return low | (high << 16);
    }
    short signedWord() { return static_cast<short>(word()); }

    void alignTo(size_t n)
    {
        // Alignment counts from the start of the template, not from its address in memory: for n =
        // 4, position 22 moves to 24.
        while (m_pos % n != 0 && m_pos < m_size)
            ++m_pos;
    }
    void skip(size_t n)
    {
        if (m_pos + n > m_size) {
            m_ok = false;
            return;
        }
        m_pos += n;
    }
    const uint8_t* here() const { return m_data + m_pos; }

    // A zero-ended UTF-16 text, as UTF-8; unpaired surrogates become U+FFFD.
    std::string text()
    {
        std::string out;
        for (;;) {
            uint32_t c = word();
            if (!m_ok || c == 0)
                break;
            if (c >= 0xD800 && c <= 0xDBFF) {
                const uint32_t low = word();
                // The pair 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                c = (low >= 0xDC00 && low <= 0xDFFF) ? 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00)
                                                     : 0xFFFD;
            } else if (c >= 0xDC00 && c <= 0xDFFF) {
                c = 0xFFFD;
            }
            platform::AppendUtf8(out, c);
        }
        return out;
    }

    // 0x0000: none; 0xFFFF and a number; otherwise a text.
    TemplateName name()
    {
        TemplateName n;
        if (m_pos + 2 > m_size) {
            m_ok = false;
            return n;
        }
        // Looks at the first word without moving on, since for a text that word is already its
        // first character and text() has to read it again.
        const uint16_t first = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        if (first == 0) {
            m_pos += 2;
        } else if (first == 0xFFFF) {
            m_pos += 2;
            n.number = word();
        } else {
            n.text = text();
        }
        return n;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

RECT rectOf(short x, short y, short cx, short cy)
{
    // The sums are made as int, so they cannot overflow a short: 10, 20, 100, 50 gives {10, 20,
    // 110, 70}.
    return RECT{x, y, x + cx, y + cy};
}

} // namespace

// Any other atom gives an empty name.
std::string predefinedClassName(WORD atom)
{
    switch (atom) {
    case 0x80:
        return "Button";
    case 0x81:
        return "Edit";
    case 0x82:
        return "Static";
    case 0x83:
        return "ListBox";
    case 0x84:
        return "ScrollBar";
    case 0x85:
        return "ComboBox";
    default:
        return {};
    }
}

std::optional<DialogTemplate> parseDialogTemplate(const uint8_t* data, size_t size)
{
    if (!data)
        return std::nullopt;
    Reader r(data, size);
    DialogTemplate t;
    const uint16_t version = r.word();
    const uint16_t signature = r.word();
    const bool extended = version == 1 && signature == 0xFFFF;
    size_t count = 0;
    if (extended) {
        r.dword(); // help id
        t.exStyle = r.dword();
        t.style = r.dword();
    } else {
        // A classic template has no version or signature: the two words already read are the
        // halves of its style, so 0x00C0 and 0x80C8 make 0x80C800C0.
        t.style = static_cast<DWORD>(version) | (static_cast<DWORD>(signature) << 16);
        t.exStyle = r.dword();
    }
    count = r.word();
    const short x = r.signedWord();
    const short y = r.signedWord();
    const short cx = r.signedWord();
    const short cy = r.signedWord();
    t.rect = rectOf(x, y, cx, cy);
    t.menu = r.name();
    t.cls = r.name();
    t.title = r.text();
    if (t.style & (DS_SETFONT | DS_FIXEDSYS)) {
        t.pointSize = r.word();
        if (extended) {
            t.weight = r.word();
            // Two bytes share this word, with the italic flag in the low one; the high one is not
            // kept.
            const uint16_t italicAndCharset = r.word();
            t.italic = (italicAndCharset & 0xFF) != 0;
        }
        t.face = r.text();
    }
    // Templates describe a few hundred controls at most; more means damage.
    if (!r.ok() || count > 1024)
        return std::nullopt;
    for (size_t i = 0; i < count; ++i) {
        // Texts and creation data can end off a four-byte boundary, but each item starts on one.
        r.alignTo(4);
        DialogItem item;
        if (extended) {
            r.dword(); // help id
            item.exStyle = r.dword();
            item.style = r.dword();
        } else {
            item.style = r.dword();
            item.exStyle = r.dword();
        }
        const short ix = r.signedWord();
        const short iy = r.signedWord();
        const short icx = r.signedWord();
        const short icy = r.signedWord();
        item.rect = rectOf(ix, iy, icx, icy);
        item.id = extended ? r.dword() : r.word();
        item.cls = r.name();
        item.title = r.name();
        const uint16_t extra = r.word();
        if (extra > 0) {
            // The count includes itself in the classic layout.
            const size_t bytes = extended ? extra : (extra >= 2 ? extra - 2u : 0u);
            if (r.ok() && bytes > 0) {
                // The start is noted before the skip, and the bytes are copied only once the skip
                // has shown that they all lie inside the data. A classic count of 6 means 4 bytes;
                // 0 to 2 mean none.
                const uint8_t* start = r.here();
                r.skip(bytes);
                if (r.ok())
                    item.creationData.assign(start, start + bytes);
            }
        }
        // Testing after each item stops at the first cut-off one, before it joins the list.
        if (!r.ok())
            return std::nullopt;
        t.items.push_back(std::move(item));
    }
    return r.ok() ? std::optional<DialogTemplate>(std::move(t)) : std::nullopt;
}

} // namespace platform::user
