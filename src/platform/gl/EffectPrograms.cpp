// The GLSL side of effects: each stage's text (version, macros, prelude,
// uniforms, common block, stage block, with #line markers), compiling and
// linking on the device, GLSL's messages mapped back to our files, and the
// device's cache of linked programs.
//
// A linked program is the driver's machine code and costs far more memory
// than the stages' text (on a software renderer about half a megabyte):
// the compiler only compiles the stages to find their faults, and an
// effect links a pass's program when the pass is first drawn with.
//
// #line markers carry our place in the line number itself: file n - 1 of
// the compiled form's table and line l are written as line n * 1000000 + l
// (and source-string number n), the generated part (macros and prelude)
// keeps small numbers. Drivers differ in whether they report the
// source-string number (Mesa reports 0), but all report the line.
#include "platform/gl/internal/EffectInternal.h"

#include "platform/base/Utf.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace platform {

namespace internal {

// ---- the cache ----

LinkedProgram *ProgramCache::acquire(const std::string &key)
{
    // A hit counts one more use, which the caller gives back with release. On a miss the caller
    // builds the program and hands it to insert.
    const auto found = programs.find(key);
    if (found == programs.end())
        return nullptr;
    LinkedProgram *program = found->second.get();
    // A count of 0 means the program was waiting in idle. It has to leave that list, or a later
    // release could evict it while it is in use.
    if (program->users++ == 0)
        idle.remove(program->key);
    return program;
}

// Takes ownership and returns the program with one use counted. The key must not be in the map
// yet; linkProgram sees to that by trying acquire first.
LinkedProgram *ProgramCache::insert(const std::string &key, std::unique_ptr<LinkedProgram> program)
{
    const auto [at, added] = programs.emplace(key, std::move(program));
    LinkedProgram *p = at->second.get();
    // Points at the map's own key, so idle need not copy the long text. This relies on keys
    // keeping their address, as in std::map and std::unordered_map.
    p->key = &at->first;
    p->users = 1;
    (void)added;
    return p;
}

// The last use does not delete the program but queues it at the back of idle. Once more than
// kIdlePrograms wait there, those idle longest are deleted from the front, in whichever GL context
// is current.
void ProgramCache::release(LinkedProgram *program)
{
    if (!program || program->users <= 0 || --program->users > 0)
        return;
    idle.push_back(program->key);
    while (idle.size() > kIdlePrograms) {
        const auto found = programs.find(*idle.front());
        idle.pop_front();
        if (found == programs.end())
            continue;
        glDeleteProgram(found->second->program);
        programs.erase(found);
    }
}

// With deleteNames false no GL call is made, so no context is needed. LinkedProgram pointers
// handed out earlier are dead afterwards, even those with users.
void ProgramCache::clear(bool deleteNames)
{
    if (deleteNames)
        for (const auto &[key, program] : programs)
            glDeleteProgram(program->program);
    idle.clear();
    programs.clear();
}

namespace {

// Under std140 the members lie at byte offsets 0, 16, 24, 28, 32 and 128. Code that fills the
// buffer must use the same layout, so a member added or moved here has to change there too.
const char *const kDeviceBlock = R"(layout(std140) uniform fx_DeviceState {
    vec4 fx_Viewport;
    vec2 fx_ViewportSize;
    float fx_AlphaRef;
    int fx_AlphaFunc;
    vec4 fx_ClipPlanes[6];
    int fx_ClipMask;
};
)";

// Both conversions put the top of the picture at clip y = -1. With a viewport of 0, 0, 800, 600,
// pixel (0, 0) becomes (-1, -1) and (400, 300) becomes (0, 0); fxClipFromD3D gets the same by
// negating y. Depth is stretched from Direct3D's 0..w to GL's -w..w: z = 0 gives -w and z = w
// gives w.
const char *const kVertexPrelude = R"(layout(location = 0) in vec4 fx_Position;
layout(location = 1) in vec4 fx_Color;
layout(location = 2) in vec4 fx_TexCoord0;
layout(location = 3) in vec4 fx_TexCoord1;
layout(location = 4) in vec4 fx_TexCoord2;
layout(location = 5) in vec3 fx_Normal;
vec4 fxPixelToClip(vec2 p)
{
    return vec4((p - fx_Viewport.xy) / fx_Viewport.zw * 2.0 - 1.0, 0.0, 1.0);
}
vec4 fxPixelToClip(vec4 p)
{
    vec4 c = fxPixelToClip(p.xy);
    c.z = p.z * 2.0 - 1.0;
    return c;
}
vec4 fxClipFromD3D(vec4 c)
{
    return vec4(c.x, -c.y, 2.0 * c.z - c.w, c.w);
}
float fxClipDistance(int i, vec4 c)
{
    return (fx_ClipMask & (1 << i)) != 0 ? dot(fx_ClipPlanes[i], c) : 1.0;
}
void fxClip(vec4 c)
{
    gl_ClipDistance[0] = fxClipDistance(0, c);
    gl_ClipDistance[1] = fxClipDistance(1, c);
    gl_ClipDistance[2] = fxClipDistance(2, c);
    gl_ClipDistance[3] = fxClipDistance(3, c);
    gl_ClipDistance[4] = fxClipDistance(4, c);
    gl_ClipDistance[5] = fxClipDistance(5, c);
}
)";

// Whether a vertex stage's text calls fxClip (beside the prelude's own
// definition).
bool callsClip(const std::string &text)
{
    // The prelude's definition is itself one match, so the text must include the prelude and only
    // a second match is a call. The bracket in the pattern keeps fxClipDistance and fxClipFromD3D
    // from counting.
    std::size_t calls = 0;
    for (std::size_t at = text.find("fxClip("); at != std::string::npos; at = text.find("fxClip(", at + 1))
        ++calls;
    return calls > 1;
}

// Alpha is rounded to a whole level from 0 to 255 before comparing, so 0.5 becomes 128 and the
// equality tests work on whole numbers. Functions 1 to 7 follow the D3DCMP order; other values, 8
// (always) among them, let the fragment pass.
const char *const kFragmentPrelude = R"(void fxAlphaTest(float alpha)
{
    float a = floor(alpha * 255.0 + 0.5);
    bool passes = true;
    if (fx_AlphaFunc == 1) passes = false;
    else if (fx_AlphaFunc == 2) passes = a < fx_AlphaRef;
    else if (fx_AlphaFunc == 3) passes = a == fx_AlphaRef;
    else if (fx_AlphaFunc == 4) passes = a <= fx_AlphaRef;
    else if (fx_AlphaFunc == 5) passes = a > fx_AlphaRef;
    else if (fx_AlphaFunc == 6) passes = a != fx_AlphaRef;
    else if (fx_AlphaFunc == 7) passes = a >= fx_AlphaRef;
    if (!passes)
        discard;
}
)";

// The largest marker is 2000 * 1000000 + 999999 = 2000999999, below the int limit of 2147483647.
constexpr std::uint32_t kLineBase = 1000000;
constexpr std::uint32_t kMarkedFiles = 2000; // so that every marked number fits GLSL's int

// Appends lines, with a #line marker wherever a line does not follow the
// one before it.
class LineWriter {
public:
    explicit LineWriter(std::string &out) : m_out(out) {}
    void add(const std::string &text, std::uint32_t file, std::uint32_t line)
    {
        const std::uint32_t string = file + 1;
        // The line is capped at 999999 so that it cannot spill into the file part.
        const std::uint32_t number =
            string <= kMarkedFiles ? string * kLineBase + std::min(line, kLineBase - 1) : line;
        if (string != m_string || number != m_next)
            m_out += "#line " + std::to_string(number) + " " + std::to_string(string) + "\n";
        m_string = string;
        m_next = number + 1;
        m_out += text;
        m_out += '\n';
    }

private:
    std::string &m_out;
    std::uint32_t m_string = 0;
    std::uint32_t m_next = 0;
};

// "S:L(C): rest", "S:L: rest" (after an optional "ERROR: ") or "S(L) : rest".
bool logPlace(std::string_view line, unsigned &string, unsigned &number, std::string_view &rest)
{
    // For example, "0:2000015(7): error: x" gives string 0, number 2000015 and rest " error: x".
    // The rest is a view into the caller's line, and the outputs count only when the result is
    // true.
    for (const char *prefix : {"ERROR: ", "WARNING: "})
        if (line.substr(0, std::char_traits<char>::length(prefix)) == prefix)
            line.remove_prefix(std::char_traits<char>::length(prefix));
    std::size_t i = 0;
    auto digits = [&](unsigned &value) {
        const std::size_t start = i;
        std::uint64_t v = 0;
        // Ten digits at most fit easily in 64 bits and are then capped to 32. An eleventh digit
        // stays unread and fails the punctuation check that follows.
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i - start < 10)
            v = v * 10 + static_cast<unsigned>(line[i++] - '0');
        value = static_cast<unsigned>(std::min<std::uint64_t>(v, 0xFFFFFFFFu));
        return i > start;
    };
    if (!digits(string) || i >= line.size())
        return false;
    if (line[i] == ':') {
        ++i;
        if (!digits(number))
            return false;
        if (i < line.size() && line[i] == '(') {
            unsigned column = 0;
            ++i;
            if (!digits(column) || i >= line.size() || line[i] != ')')
                return false;
            ++i;
        }
    } else if (line[i] == '(') {
        ++i;
        if (!digits(number) || i >= line.size() || line[i] != ')')
            return false;
        ++i;
        while (i < line.size() && line[i] == ' ')
            ++i;
    } else {
        return false;
    }
    if (i >= line.size() || line[i] != ':')
        return false;
    rest = line.substr(i + 1);
    return true;
}

std::string mapLog(const std::string &log, const std::vector<fx::SourceFile> &files, const std::string &label)
{
    std::string out;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string_view line(log.data() + start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        unsigned string = 0, number = 0;
        std::string_view rest;
        if (logPlace(line, string, number, rest)) {
            const std::uint32_t file = number / kLineBase;
            out += file == 0 || file > files.size() ? std::string("(effect prelude)")
                                                    : utf16ToWindows1252(files[file - 1].name);
            out += '(';
            out += std::to_string(number % kLineBase);
            out += "):";
            out += rest;
        } else {
            out += label + ": ";
            out += line;
        }
        out += '\n';
    }
    return out;
}

std::string infoLog(GLuint object, bool program)
{
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating zero and is 0 when there is no log. At least
    // one character is kept, and the resize below cuts at the first zero.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    log.resize(std::char_traits<char>::length(log.c_str()));
    return log;
}

// Returns a shader that the caller must delete, or 0 after adding at least one message to errors.
GLuint compileStage(GLenum kind, const std::string &text, const std::vector<fx::SourceFile> &files,
                    const std::string &label, std::string &errors)
{
    const GLuint shader = glCreateShader(kind);
    const char *source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log = mapLog(infoLog(shader, false), files, label);
        if (log.empty())
            log = label + ": the stage does not compile\n";
        errors += log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// The order matters: GLSL wants the version first and names declared before use, so macros, device
// block, prelude and uniforms precede the common and stage lines.
std::string stageText(const fx::EffectDescription &effect, const std::vector<fx::Macro> &macros, DWORD flags,
                      const fx::StageBlock &stage, bool vertex)
{
    std::string out = "#version 330 core\n";
    if (flags & (D3DXSHADER_DEBUG | D3DXSHADER_SKIPOPTIMIZATION))
        out += "#pragma optimize(off)\n#pragma debug(on)\n";
    out += "#line 1 0\n";
    for (const fx::Macro &m : macros) {
        std::string definition = m.definition;
        // A newline would end the #define early and leave the rest of the definition as loose
        // GLSL.
        std::replace(definition.begin(), definition.end(), '\n', ' ');
        out += "#define " + m.name + (definition.empty() ? "" : " " + definition) + "\n";
    }
    out += kDeviceBlock;
    out += vertex ? kVertexPrelude : kFragmentPrelude;
    LineWriter writer(out);
    for (const fx::ParameterDecl &p : effect.parameters) {
        std::string line = std::string("uniform ") + fx::glslTypeName(p.type) + " " + p.name;
        if (p.elements) {
            line += '[';
            line += std::to_string(p.elements);
            line += ']';
        }
        writer.add(line + ";", p.origin.file, p.origin.line);
    }
    for (const fx::SourceLine &l : effect.common)
        writer.add(l.text, l.file, l.line);
    for (const fx::SourceLine &l : stage.lines)
        writer.add(l.text, l.file, l.line);
    return out;
}

bool stageCompiles(Direct3DDevice &device, const std::string &text, bool vertex,
                   const std::vector<fx::SourceFile> &files, const std::string &label, std::string &errors)
{
    if (!device.makeCurrent()) {
        errors += label + ": the device is gone\n";
        return false;
    }
    const GLuint shader = compileStage(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, text, files, label, errors);
    // GL ignores shader 0, so a failed compile needs no branch here.
    glDeleteShader(shader);
    return shader != 0;
}

// Returns a program with one use counted, to be given back through the cache's release, or nullptr
// with the reason in errors. A cached program comes back without any GL call.
LinkedProgram *linkProgram(Direct3DDevice &device, const std::string &vertexText, const std::string &fragmentText,
                           const fx::EffectDescription &effect, const std::vector<fx::SourceFile> &files,
                           const std::string &label, std::string &errors)
{
    ProgramCache &cache = device.programCache();
    // The zero byte keeps the boundary between the stages in the key. Texts from stageText spell
    // out the uniforms in parameter order, so equal keys also mean matching slots.
    std::string key = vertexText;
    key += '\0';
    key += fragmentText;
    if (LinkedProgram *cached = cache.acquire(key))
        return cached;
    if (!device.makeCurrent()) {
        errors += label + ": the device is gone\n";
        return nullptr;
    }
    const GLuint vs = compileStage(GL_VERTEX_SHADER, vertexText, files, label, errors);
    const GLuint fs = vs ? compileStage(GL_FRAGMENT_SHADER, fragmentText, files, label, errors) : 0;
    if (!vs || !fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only flags it; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::string log = mapLog(infoLog(program, true), files, label);
        errors += log.empty() ? label + ": the stages do not link\n" : log;
        glDeleteProgram(program);
        return nullptr;
    }
    auto linkedProgram = std::make_unique<LinkedProgram>();
    linkedProgram->program = program;
    linkedProgram->clips = callsClip(vertexText);
    const GLuint block = glGetUniformBlockIndex(program, "fx_DeviceState");
    if (block != GL_INVALID_INDEX)
        glUniformBlockBinding(program, block, 0);
    // glUniform1i writes to the program in use, so it has to be bound while the samplers get their
    // units.
    glUseProgram(program);
    int unit = 0;
    // Each parameter gets a slot, even when the stages do not use it and its location is -1, so
    // slots[i] belongs to parameters[i]. Only samplers in use take a unit: of three with the
    // middle one unused, the first gets 0 and the third gets 1.
    for (const fx::ParameterDecl &p : effect.parameters) {
        ProgramSlot slot;
        slot.location = glGetUniformLocation(program, p.name.c_str());
        if (slot.location >= 0 && fx::isSamplerType(p.type)) {
            if (unit >= static_cast<int>(kSamplerCount)) {
                errors += label + ": more than " + std::to_string(kSamplerCount) + " textures\n";
                glUseProgram(0);
                glDeleteProgram(program);
                return nullptr;
            }
            slot.unit = unit++;
            glUniform1i(slot.location, slot.unit);
        }
        linkedProgram->slots.push_back(slot);
    }
    glUseProgram(0);
    return cache.insert(key, std::move(linkedProgram));
}

} // namespace internal

} // namespace platform
