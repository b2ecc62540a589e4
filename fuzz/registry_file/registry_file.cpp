// Feeds arbitrary text to the reader of the settings file. Whatever it reads must be written
// out and read back unchanged and undamaged, so a damaged file never grows into a worse one.
#include "RegistryFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform::registryfile;
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool damaged = false;
    const std::vector<KeyRecord> keys = read(text, damaged);

    bool damagedAgain = false;
    const std::vector<KeyRecord> again = read(write(keys), damagedAgain);
    if (damagedAgain || again.size() != keys.size())
        std::abort();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (again[i].path != keys[i].path || again[i].values.size() != keys[i].values.size())
            std::abort();
        for (size_t j = 0; j < keys[i].values.size(); ++j) {
            if (again[i].values[j].name != keys[i].values[j].name
                || !(again[i].values[j].value == keys[i].values[j].value))
                std::abort();
        }
    }
    return 0;
}
