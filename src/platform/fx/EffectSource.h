// The effect source format's front end: the preprocessor, the structure
// parser and the compiled form the effect compiler hands out (the format is
// described in docs/effect-format.md).
//
// Everything here is text work without a device, so tools, tests and the
// fuzzer run it as it is. Text is 8-bit (Windows-1252, as the effect
// compiler receives it); file names are wide text. Every line of
// preprocessed text remembers the file and line it came from, so GLSL's
// messages can be mapped back (EffectPrograms.cpp).
//
// Failures are false results with messages appended to the error text, one
// per line, in the form "name(line): error: what". Damaged or hostile input
// (runaway macros, include cycles, deep nesting, huge counts) ends in such
// an error, never in a crash or a hang.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fx {

// A line of preprocessed text and where it came from.
struct SourceLine {
    std::string text;
    std::uint32_t file = 0; // index into the file table
    std::uint32_t line = 0; // 1-based
};

// A file the preprocessor read: its name as opened and the hash of the text
// it read (effectHash), for the compiled-effect cache.
struct SourceFile {
    std::wstring name;
    std::uint64_t hash = 0;
};

struct Macro {
    std::string name;
    std::string definition;
};

// FNV-1a, 64 bits: the hash of sources and macro sets in the compiled form.
std::uint64_t effectHash(std::string_view bytes, std::uint64_t seed = 0xCBF29CE484222325ull);
std::uint64_t macroSetHash(const std::vector<Macro> &macros);

// What the preprocessor asks for an #include.
class IncludeSource {
public:
    virtual ~IncludeSource() = default;
    // The file named in the directive (system: written with <>), given the
    // name the including file was opened as. False when it cannot be had;
    // otherwise its text and the name it was found as (compared without
    // regard to case to find cycles).
    virtual bool open(const std::string &name, bool system, const std::wstring &includer, std::wstring &openedAs,
                      std::string &text) = 0;
};

struct Preprocessed {
    std::vector<SourceFile> files; // [0] is the main source
    std::vector<SourceLine> lines;
    std::uint64_t macroHash = 0;
};

inline constexpr int kMaxIncludeDepth = 16;
inline constexpr int kMaxConditionalDepth = 64;

// Runs the preprocessor over a source: comments removed, #include,
// #define/#undef (object- and function-like macros, expanded in the text),
// #if/#ifdef/#ifndef/#elif/#else/#endif with integer expressions and
// defined(), #error; other directives pass through as lines; #line is
// dropped. The macros are defined first, in order.
bool preprocess(std::string_view source, const std::wstring &sourceName, const std::vector<Macro> &macros,
                IncludeSource *includes, Preprocessed &out, std::string &errors);

// "name(line): error: what\n" for a place of the file table.
std::string formatMessage(const std::vector<SourceFile> &files, std::uint32_t file, std::uint32_t line,
                          std::string_view what);

// ---- Structure ----

enum class ParamType { Bool, Int, Float, Vec2, Vec3, Vec4, Mat4, Sampler2D, Sampler3D, SamplerCube };
enum class AnnotationType { Int, Float, Bool, String };

struct Origin {
    std::uint32_t file = 0;
    std::uint32_t line = 0;
};

struct Annotation {
    std::string name;
    AnnotationType type = AnnotationType::Int;
    std::int32_t intValue = 0; // Int and Bool
    float floatValue = 0.0f;
    std::string text; // String
    Origin origin;
};

struct ParameterDecl {
    std::string name;
    ParamType type = ParamType::Float;
    std::uint32_t elements = 0; // 0: not an array
    bool shared = false;
    std::vector<Annotation> annotations;
    bool hasValue = false;
    std::vector<float> values; // bool and int values as floats of their number
    Origin origin;
};

struct StateAssignment {
    std::string name;
    std::string value;
    Origin origin;
};

struct SamplerDecl {
    std::string name; // the texture parameter the states apply to
    std::vector<StateAssignment> states;
    Origin origin;
};

struct StageBlock {
    std::string name;
    std::vector<SourceLine> lines;
    Origin origin;
};

struct PassDecl {
    std::string name;
    std::vector<Annotation> annotations;
    std::string vertexStage, fragmentStage;
    Origin vertexOrigin, fragmentOrigin;
    std::vector<StateAssignment> states; // render states in their order
    Origin origin;
};

struct TechniqueDecl {
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<PassDecl> passes;
    Origin origin;
};

struct EffectDescription {
    std::vector<ParameterDecl> parameters;
    std::vector<SamplerDecl> samplers;
    std::vector<SourceLine> common; // every common block, in order
    std::vector<StageBlock> vertexStages;
    std::vector<StageBlock> fragmentStages;
    std::vector<TechniqueDecl> techniques;
};

inline constexpr std::uint32_t kMaxArrayElements = 4096;

// Components of one element of a parameter type (16 for mat4, 1 for samplers).
unsigned componentCount(ParamType type);
bool isSamplerType(ParamType type);
const char *glslTypeName(ParamType type);

// Reads the structure of preprocessed text. Names are checked for
// uniqueness (parameters, stages of a kind, techniques, passes of a
// technique); stage references and state names are left to the effect.
bool parseEffect(const Preprocessed &source, EffectDescription &out, std::string &errors);

// ---- Compiled form ----

// The preprocessed effect as bytes (what the compiler hands out and the
// cache keeps), and back. readCompiled is false for anything that is not a
// whole, well-formed compiled effect.
std::string writeCompiled(const Preprocessed &effect);
bool readCompiled(std::string_view bytes, Preprocessed &effect);

} // namespace platform::fx
