// Feeds arbitrary bytes to the property-file reader the way a file arrives
// (UTF-16LE after FF FE, else one character per byte), uses the value
// conversions, then checks the writer: whatever was read is written, read
// again and written again, and both written texts must be the same.
// Run with the syntax dictionary: fuzz_xml -dict=fuzz/fuzz_xml.dict corpus/
#include "engine/core/property/XMLFileSource.h"
#include "engine/core/property/XMLNode.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::wstring text =
        Vel3D::decodePropertyFileText(std::string_view(reinterpret_cast<const char *>(data), size));
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, text, Vel3D::XML_SOURCE_TEXT))
        return 0;

    std::uint64_t sink = 0;
    for (Vel3D::XMLProperty *value : root.getValues()) {
        sink += static_cast<std::uint64_t>(value->getInt()) + value->getHex() + value->getLongInBase(0);
        sink += static_cast<std::uint64_t>(value->getDouble() != 0.0);
        auto list = value->splitList(L' ');
        sink += list->size();
    }
    for (Vel3D::XMLAttribute *attribute : root.getAttributes())
        sink += static_cast<std::uint64_t>(attribute->getLong());

    std::wstring written;
    root.writeText(written);
    Vel3D::XMLNode again;
    if (!Vel3D::parseXMLNode(again, written, Vel3D::XML_SOURCE_TEXT))
        __builtin_trap();
    std::wstring rewritten;
    Vel3D::XMLNode(again).writeText(rewritten);
    if (rewritten != written)
        __builtin_trap();
    return static_cast<int>(sink & 0);
}
