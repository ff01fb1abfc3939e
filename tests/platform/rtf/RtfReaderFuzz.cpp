// Fuzz entry point for the body reader: any input reads without failing, and what it reads survives writing.
#include "platform/rtf/CodePage.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const rt::RichDocument document = rt::ReadRtf(body);
    if (!rt::isValidUtf8(rt::ReadableText(document))) {
        std::abort();
    }
    if (!(rt::ReadRtf(rt::WriteRtf(document)) == document)) {
        std::abort();
    }
    return 0;
}
