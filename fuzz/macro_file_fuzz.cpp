// Feeds arbitrary bytes to the macro file parser. A parsed macro is bounded, survives its own
// stored form unchanged, and encodes into an image whose size field matches its length.
#include "core/macros/macro_blob.h"
#include "core/macros/macro_file.h"
#include "core/profiles/json_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(bytes), size);
    v38::MacroDocument document;
    if (v38::parseMacroText(text, document) != v38::kMacroFileOk)
        return 0;
    if (document.events.size() > v38::kMaxMacroSteps)
        std::abort();
    v38::MacroDocument again;
    if (v38::parseMacroText(v38::styledJsonText(v38::macroDocumentJson(document)), again) !=
            v38::kMacroFileOk ||
        again.events != document.events || again.skipped != 0)
        std::abort();
    std::vector<uint8_t> image;
    size_t result = v38::encodeMacroBlob({document.events, document.events}, {}, image);
    if (result == 0 && (image.size() != v38::macroBlobSize({document.events, document.events}) ||
                        (image[2] | image[3] << 8) != static_cast<int>(image.size())))
        std::abort();
    if (result != 0 && !image.empty())
        std::abort();
    return 0;
}
