// Runs arbitrary text through the effect format's front end without a
// device: the preprocessor (with includes served from the same input), the
// structure parser, the GLSL text of every pass and its states, and the
// compiled form both ways (the written form must read back; the raw input
// read as a compiled form must be refused or read cleanly).
//
// The input is split at lines "@@@": the first piece is the effect, the
// others are the include files "1.glfx", "2.glfx", ... (any other name is
// missing). Run with the dictionary: fuzz_effect -dict=fuzz/fuzz_effect.dict corpus/
#include "platform/fx/EffectSource.h"
#include "platform/gl/internal/EffectInternal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace effectfuzz {

class PieceIncludes : public platform::fx::IncludeSource {
public:
    std::vector<std::string> pieces;
    bool open(const std::string &name, bool, const std::wstring &, std::wstring &openedAs, std::string &text) override
    {
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            if (name == std::to_string(i) + ".glfx") {
                openedAs = std::wstring(name.begin(), name.end());
                text = pieces[i];
                return true;
            }
        }
        return false;
    }
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    namespace fx = platform::fx;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    PieceIncludes includes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = input.find("\n@@@\n", start);
        includes.pieces.emplace_back(input.substr(start, cut == std::string_view::npos ? input.size() - start : cut - start));
        if (cut == std::string_view::npos)
            break;
        start = cut + 5;
    }
    const std::vector<fx::Macro> macros = {{"A", "1"}, {"B", "A + 1"}, {"F(x)", ""}};
    const std::vector<fx::Macro> good(macros.begin(), macros.begin() + 2);

    fx::Preprocessed effect;
    std::string errors;
    fx::preprocess(includes.pieces[0], L"fuzz.glfx", macros, &includes, effect, errors);
    if (fx::preprocess(includes.pieces[0], L"fuzz.glfx", good, &includes, effect, errors)) {
        const std::string bytes = fx::writeCompiled(effect);
        fx::Preprocessed back;
        if (!fx::readCompiled(bytes, back) || back.lines.size() != effect.lines.size())
            std::abort();
        fx::EffectDescription description;
        if (fx::parseEffect(effect, description, errors)) {
            std::size_t sink = 0;
            for (const fx::TechniqueDecl &t : description.techniques) {
                for (const fx::PassDecl &p : t.passes) {
                    for (const fx::StateAssignment &s : p.states) {
                        platform::internal::StateSetting setting;
                        std::string why;
                        sink += platform::internal::renderStateSetting(s.name, s.value, setting, why);
                    }
                    for (const fx::StageBlock &v : description.vertexStages)
                        if (v.name == p.vertexStage)
                            sink += platform::internal::stageText(description, good, 0, v, true).size();
                }
            }
            for (const fx::SamplerDecl &s : description.samplers)
                for (const fx::StateAssignment &a : s.states) {
                    platform::internal::StateSetting setting;
                    std::string why;
                    sink += platform::internal::samplerStateSetting(a.name, a.value, setting, why);
                }
            if (sink == 1)
                errors.clear();
        }
    }
    fx::Preprocessed raw;
    if (fx::readCompiled(input, raw)) {
        fx::EffectDescription description;
        fx::parseEffect(raw, description, errors);
    }
    return 0;
}

} // namespace effectfuzz
