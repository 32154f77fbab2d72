// Property-file reading speed on a generated file of about 10 MB (UTF-16LE,
// as the game saves them): from text already in memory (kind 1) and from the
// file (kind 0, including the read and decoding). Also the writer. The byte
// rate counts the file's bytes.
#include "engine/core/property/XMLNode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A tree shaped like the game's data: nested elements with attributes,
// numbers, colours and texts.
Vel3D::XMLNode makeTree(std::size_t targetBytes)
{
    Vel3D::XMLNode root(L"DATA");
    std::string written;
    for (unsigned i = 0; written.size() < targetBytes; ++i) {
        auto *group = root.addChild(new Vel3D::XMLNode(L"GROUP"));
        group->addAttribute(new Vel3D::XMLAttribute(L"NAME", L"group_" + std::to_wstring(i)));
        group->addAttribute(new Vel3D::XMLAttribute(L"INDEX", i));
        for (unsigned j = 0; j < 20; ++j) {
            auto *item = group->addChild(new Vel3D::XMLNode(L"ITEM"));
            item->addAttribute(new Vel3D::XMLAttribute(L"ID", i * 20 + j));
            item->addAttribute(new Vel3D::XMLAttribute(L"SCALE", 0.25f * static_cast<float>(j)));
            auto *color = new Vel3D::XMLProperty();
            color->setHex(0xff808080u + j);
            item->addValue(color);
            item->addValue(new Vel3D::XMLProperty(L"Ein Text mit Umlauten \x00e4\x00f6\x00fc und Zahlen 12 34"));
            auto *position = item->addChild(new Vel3D::XMLNode(L"POSITION"));
            position->addValue(new Vel3D::XMLProperty(L"512.5 384 0"));
        }
        // Each group adds about as much as its own written form at depth 1.
        std::wstring groupText;
        group->writeText(groupText);
        written.resize(written.size() + 2 * (groupText.size() + groupText.size() / 20));
    }
    return root;
}

struct Fixture {
    Fixture()
    {
        const Vel3D::XMLNode tree = makeTree(std::size_t{21} << 19);
        tree.writeText(text);
        text.insert(text.begin(), L'\xFEFF');
        file = std::filesystem::temp_directory_path() / "xml_bench.prf";
        Vel3D::saveXMLNode(tree, file.wstring());
        bytes = static_cast<std::int64_t>(std::filesystem::file_size(file));
    }
    ~Fixture() { std::filesystem::remove(file); }

    std::wstring text;
    std::filesystem::path file;
    std::int64_t bytes = 0;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ParseText(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        Vel3D::XMLNode node;
        benchmark::DoNotOptimize(Vel3D::parseXMLNode(node, f.text, Vel3D::XML_SOURCE_TEXT));
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
    state.counters["file_MB"] = static_cast<double>(f.bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ParseText)->Unit(benchmark::kMillisecond);

void BM_ParseFile(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        Vel3D::XMLNode node;
        benchmark::DoNotOptimize(Vel3D::parseXMLNode(node, f.file.wstring(), Vel3D::XML_SOURCE_FILE));
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(BM_ParseFile)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State &state)
{
    Fixture &f = fixture();
    Vel3D::XMLNode node;
    Vel3D::parseXMLNode(node, f.text, Vel3D::XML_SOURCE_TEXT);
    for (auto _ : state) {
        std::string out;
        node.writeBinary(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

} // namespace
