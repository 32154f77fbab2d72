// The effect compiler, effect pools and the making of effects: records,
// handles and what the programs use.
#include "platform/gl/internal/EffectInternal.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace platform {

using namespace internal;

// Gives up one reference and deletes the object when none are left. The count is returned straight
// from the member while the object lives; after the delete no member may be read, so the last
// release returns a literal 0.
std::uint32_t D3DXObject::Release()
{
    if (--m_refs > 0)
        return m_refs;
    delete this;
    return 0;
}

bool D3DXCreateBuffer(std::uint32_t size, D3DXBuffer **buffer)
{
    if (!buffer)
        return false;
    *buffer = new D3DXBuffer(std::string(size, '\0'));
    return true;
}

namespace {

// Hands the messages out as a buffer with a terminating zero in its contents, so the caller can
// read them as a C string. A caller that passed no errors pointer gets nothing and nothing is
// allocated.
void setErrors(D3DXBuffer **errors, const std::string &text)
{
    if (errors)
        *errors = new D3DXBuffer(text + '\0');
}

// Copies a define list that ends at the first entry with a null Name. A null list gives no macros,
// and a null Definition becomes empty text. The order is kept, because the preprocessor defines
// the macros in order.
std::vector<fx::Macro> macrosOf(const D3DXMACRO *defines)
{
    std::vector<fx::Macro> out;
    for (const D3DXMACRO *d = defines; d && d->Name; ++d)
        out.push_back(fx::Macro{d->Name, d->Definition ? d->Definition : ""});
    return out;
}

// Lines once each, in their first order (a stage used by several passes
// fails the same way each time).
std::string uniqueLines(const std::string &text)
{
    // Each line gets a newline back even if the text ended without one: "a\nb\na" becomes
    // "a\nb\n".
    std::string out;
    std::set<std::string> seen;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (seen.insert(line).second)
            out += line + "\n";
        start = end + 1;
    }
    return out;
}

// Lets the preprocessor read its includes through the caller's ID3DXInclude. The pointer is
// borrowed and may be null here; the compiler then passes no include source to the preprocessor,
// so open is not reached.
class IncludeAdapter : public fx::IncludeSource {
public:
    explicit IncludeAdapter(ID3DXInclude *include) : m_include(include) {}
    bool open(const std::string &name, bool system, const std::wstring &, std::wstring &openedAs,
              std::string &text) override
    {
        const void *data = nullptr;
        UINT bytes = 0;
        if (!m_include->Open(system ? D3DXINC_SYSTEM : D3DXINC_LOCAL, name.c_str(), nullptr, &data, &bytes, &openedAs))
            return false;
        // The text has to be copied before Close, which gives the data back to the include handler
        // that owns it.
        text.assign(static_cast<const char *>(data), bytes);
        m_include->Close(data);
        return true;
    }

private:
    ID3DXInclude *m_include;
};

const fx::StageBlock *findStage(const std::vector<fx::StageBlock> &stages, const std::string &name)
{
    for (const fx::StageBlock &s : stages)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Names a pass in messages. A pass without a name is shown by its index, so the second unnamed
// pass of technique T reads "technique 'T' pass '1'".
std::string passLabel(const fx::TechniqueDecl &t, const fx::PassDecl &p, std::size_t index)
{
    return "technique '" + t.name + "' pass '" + (p.name.empty() ? std::to_string(index) : p.name) + "'";
}

// Builds the reflection record of a parameter. Name points into the declaration's own string, so
// the declaration must neither move nor change while the record is in use.
D3DXPARAMETER_DESC describe(const fx::ParameterDecl &d)
{
    D3DXPARAMETER_DESC desc;
    desc.Name = d.name.c_str();
    desc.Elements = d.elements;
    desc.Annotations = static_cast<UINT>(d.annotations.size());
    desc.Flags = d.shared ? D3DX_PARAMETER_SHARED : 0;
    desc.Rows = 1;
    desc.Columns = fx::componentCount(d.type);
    switch (d.type) {
    case fx::ParamType::Bool: desc.Type = D3DXPT_BOOL; break;
    case fx::ParamType::Int: desc.Type = D3DXPT_INT; break;
    case fx::ParamType::Sampler2D: desc.Type = D3DXPT_TEXTURE2D; break;
    case fx::ParamType::Sampler3D: desc.Type = D3DXPT_TEXTURE3D; break;
    case fx::ParamType::SamplerCube: desc.Type = D3DXPT_TEXTURECUBE; break;
    default: desc.Type = D3DXPT_FLOAT; break;
    }
    // Samplers are objects without rows or columns, and their size is that of one pointer whatever
    // the array length.
    if (fx::isSamplerType(d.type)) {
        desc.Class = D3DXPC_OBJECT;
        desc.Rows = desc.Columns = 0;
        desc.Bytes = sizeof(void *);
    } else {
        // Mat4 has to be tested first: its component count of 16 would otherwise make it a vector.
        // Its 16 columns are then corrected to 4 by 4.
        desc.Class = d.type == fx::ParamType::Mat4 ? D3DXPC_MATRIX_ROWS
                     : desc.Columns > 1            ? D3DXPC_VECTOR
                                                   : D3DXPC_SCALAR;
        if (d.type == fx::ParamType::Mat4)
            desc.Rows = desc.Columns = 4;
        // Every component takes four bytes, bools too, and a non-array counts as one element. A
        // Mat4 array of 2 has 4 * 16 * 2 = 128 bytes, a single float 4.
        desc.Bytes = 4 * fx::componentCount(d.type) * std::max<std::uint32_t>(1, d.elements);
    }
    return desc;
}

} // namespace

namespace internal {

// Hands out a new number on each call, starting at 1, for all values of all effects and pools
// together. Two values made at different times therefore differ in version even if their words are
// equal. The counter takes no lock, so the calls must not run at the same time.
std::uint64_t nextValueVersion()
{
    static std::uint64_t version = 0;
    return ++version;
}

// Makes the starting value of a parameter as 32-bit words, one per component of each element.
// Words without a declared value stay 0 and surplus values are dropped: a Vec3 declared with two
// values keeps 0 as its third word.
ParamValue initialValue(const fx::ParameterDecl &d)
{
    ParamValue v;
    v.words.assign(fx::componentCount(d.type) * std::max<std::uint32_t>(1, d.elements), 0u);
    if (d.hasValue && !fx::isSamplerType(d.type)) {
        for (std::size_t i = 0; i < v.words.size() && i < d.values.size(); ++i) {
            const float f = d.values[i];
            // The declaration holds all numbers as floats; here they take the form of their type.
            // A value of 2 becomes 1 for a Bool, 2 for an Int, and the float's bits 0x40000000 for
            // a Float.
            if (d.type == fx::ParamType::Bool)
                v.words[i] = f != 0.0f ? 1u : 0u;
            else if (d.type == fx::ParamType::Int)
                v.words[i] = static_cast<std::uint32_t>(static_cast<std::int32_t>(f));
            else
                v.words[i] = floatToState(f);
        }
    }
    v.version = nextValueVersion();
    return v;
}

} // namespace internal

// ---- pools ----

D3DXEffectPool::D3DXEffectPool() = default;
D3DXEffectPool::~D3DXEffectPool() = default;

D3DXEffectPool::Shared *D3DXEffectPool::find(const std::string &name) const
{
    for (const auto &s : m_shared)
        if (s->declaration.name == name)
            return s.get();
    return nullptr;
}

// Adds a parameter with its initial value and returns a pointer that effects keep. Each entry is
// allocated on its own, so the pointer stays good when the list grows. The name isn't checked for
// duplicates here; callers use find first.
D3DXEffectPool::Shared *D3DXEffectPool::add(const fx::ParameterDecl &declaration)
{
    auto shared = std::make_unique<Shared>();
    shared->declaration = declaration;
    shared->value = initialValue(declaration);
    m_shared.push_back(std::move(shared));
    return m_shared.back().get();
}

bool D3DXCreateEffectPool(D3DXEffectPool **pool)
{
    if (!pool)
        return false;
    *pool = new D3DXEffectPool();
    return true;
}

// ---- the compiler ----

bool D3DXCreateEffectCompiler(const char *source, UINT length, const wchar_t *sourceName, const D3DXMACRO *defines,
                              ID3DXInclude *include, DWORD /*flags*/, D3DXEffectCompiler **compiler,
                              D3DXBuffer **errors)
{
    // The outputs are cleared before anything can fail, so a caller never finds an old pointer in
    // them after a false result.
    if (compiler)
        *compiler = nullptr;
    if (errors)
        *errors = nullptr;
    if (!source || !compiler) {
        setErrors(errors, "error: no source\n");
        return false;
    }
    // Held by the unique_ptr until everything has succeeded; each early return deletes it without
    // going through the reference count.
    std::unique_ptr<D3DXEffectCompiler> made(new D3DXEffectCompiler());
    made->m_macros = macrosOf(defines);
    std::string messages;
    IncludeAdapter includes(include);
    // The structure is parsed only if preprocessing succeeded. Both steps append to the same
    // messages, and both results stay in the compiler object for CompileEffect.
    if (!fx::preprocess(std::string_view(source, length), sourceName ? sourceName : L"", made->m_macros,
                        include ? &includes : nullptr, made->m_source, messages) ||
        !fx::parseEffect(made->m_source, made->m_description, messages)) {
        setErrors(errors, messages);
        return false;
    }
    *compiler = made.release();
    return true;
}

// Checks the stages with GLSL if a device is there, then writes the preprocessed source as bytes.
// What is written is the text, not a program: D3DXCreateEffect parses it again.
bool D3DXEffectCompiler::CompileEffect(DWORD flags, D3DXBuffer **compiled, D3DXBuffer **errors)
{
    if (compiled)
        *compiled = nullptr;
    if (errors)
        *errors = nullptr;
    if (!compiled)
        return false;
    std::string messages;
    // Without a live current device the stages can't be compiled. That is no error: the bytes are
    // handed out after the text checks alone, and mistakes in the GLSL show up when a technique is
    // linked.
    if (Direct3DDevice *device = currentDirect3DDevice(); device && device->alive()) {
        // Each stage once; the programs are linked where the passes are drawn.
        const fx::EffectDescription &d = m_description;
        // Holds the full texts already tried. Passes that share a stage produce the same text,
        // which is then compiled once and reported under the label of the first pass using it.
        std::set<std::string> checked;
        for (const fx::TechniqueDecl &t : d.techniques) {
            for (std::size_t i = 0; i < t.passes.size(); ++i) {
                const fx::PassDecl &p = t.passes[i];
                const fx::StageBlock *vs = findStage(d.vertexStages, p.vertexStage);
                const fx::StageBlock *fs = findStage(d.fragmentStages, p.fragmentStage);
                if (!vs || !fs)
                    continue; // the effect reports it
                for (const bool vertex : {true, false}) {
                    std::string text = stageText(d, m_macros, flags, vertex ? *vs : *fs, vertex);
                    if (checked.insert(text).second)
                        stageCompiles(*device, text, vertex, m_source.files, passLabel(t, p, i), messages);
                }
            }
        }
    }
    // Success is judged by the messages alone, so anything appended during the stage checks fails
    // the whole compile.
    if (!messages.empty()) {
        setErrors(errors, uniqueLines(messages));
        return false;
    }
    *compiled = new D3DXBuffer(fx::writeCompiled(m_source));
    return true;
}

// ---- effects ----

D3DXEffect::D3DXEffect() : m(std::make_unique<Impl>()) {}

// Leaves the device's resource list before the programs go. If the device was destroyed first,
// onDeviceDestroyed has cleared the pointer and both steps are skipped. An effect that failed in
// D3DXCreateEffect also ends here without ever having been added, so removeResource must accept
// one it doesn't know. The pool goes last, giving back the reference taken at creation.
D3DXEffect::~D3DXEffect()
{
    if (m->device) {
        m->device->removeResource(this);
        m->releasePrograms();
    }
    if (m->pool)
        m->pool->Release();
}

// Cuts the effect loose from a device that is going away. The program pointers are cleared without
// a release, and the null device keeps the destructor from touching it later. The effect itself
// lives on for its owner, with its parameters and handles.
void D3DXEffect::onDeviceDestroyed()
{
    // The device deletes the programs itself.
    for (TechniqueRecord &t : m->techniques)
        for (PassRecord &p : t.passes)
            p.program = nullptr;
    m->device = nullptr;
    m->begun = m->inPass = false;
}

void D3DXEffect::Impl::releasePrograms()
{
    for (TechniqueRecord &t : techniques) {
        for (PassRecord &p : t.passes) {
            // The cache can only be given a program while the device's GL context is current; if
            // it can't be made current, only the pointer is dropped.
            if (device && p.program && device->makeCurrent())
                device->programCache().release(p.program);
            p.program = nullptr;
        }
    }
}

// Builds the complete GLSL text of both stages of a pass from the kept description, macros and
// flags. False if an index is out of range or a stage isn't found; the outputs are then left as
// they were.
bool D3DXEffect::Impl::stageTexts(std::uint32_t technique, std::size_t pass, std::string &vertex,
                                  std::string &fragment) const
{
    if (technique >= description.techniques.size() || pass >= description.techniques[technique].passes.size())
        return false;
    const fx::PassDecl &p = description.techniques[technique].passes[pass];
    const fx::StageBlock *vs = findStage(description.vertexStages, p.vertexStage);
    const fx::StageBlock *fs = findStage(description.fragmentStages, p.fragmentStage);
    if (!vs || !fs)
        return false;
    vertex = stageText(description, macros, compileFlags, *vs, true);
    fragment = stageText(description, macros, compileFlags, *fs, false);
    return true;
}

// Links the passes of a technique that have no program yet. It is called on demand, by
// IsParameterUsed and ValidateTechnique among others, and a second call costs little. It returns
// nothing: callers look at each pass's program afterwards.
void D3DXEffect::Impl::linkTechnique(std::uint32_t technique)
{
    if (!device || !device->alive() || technique >= techniques.size())
        return;
    TechniqueRecord &t = techniques[technique];
    for (std::size_t i = 0; i < t.passes.size(); ++i) {
        PassRecord &p = t.passes[i];
        // A failed pass is remembered and not tried again, so its messages are printed once and
        // not on every use.
        if (p.program || p.linkFailed)
            continue;
        // The records and the declarations are parallel lists, built in the same order, so one
        // pair of indices serves both.
        const fx::TechniqueDecl &declared = description.techniques[technique];
        std::string messages, vertexText, fragmentText;
        if (stageTexts(technique, i, vertexText, fragmentText))
            p.program = linkProgram(*device, vertexText, fragmentText, description, files,
                                    passLabel(declared, declared.passes[i], i), messages);
        else
            messages = passLabel(declared, declared.passes[i], i) + ": a stage is missing\n";
        if (!p.program) {
            p.linkFailed = true;
            std::fprintf(stderr, "effect: %s", uniqueLines(messages).c_str());
        }
    }
}

// Builds an effect from CompileEffect's bytes. The defines and flags have to be given again, as
// they go into the stage texts and the bytes carry only the preprocessed source. Faults found
// while building are collected so that one call reports them all; the effect is handed out only if
// there were none.
bool D3DXCreateEffect(Direct3DDevice *device, const void *data, UINT length, const D3DXMACRO *defines,
                      ID3DXInclude * /*include*/, DWORD flags, D3DXEffectPool *pool, D3DXEffect **effect,
                      D3DXBuffer **errors)
{
    if (effect)
        *effect = nullptr;
    if (errors)
        *errors = nullptr;
    if (!device || !device->alive() || !data || !effect) {
        setErrors(errors, "error: no device or no compiled effect\n");
        return false;
    }
    fx::Preprocessed source;
    if (!fx::readCompiled(std::string_view(static_cast<const char *>(data), length), source)) {
        setErrors(errors, "error: not a compiled effect\n");
        return false;
    }
    fx::EffectDescription d;
    std::string messages;
    if (!fx::parseEffect(source, d, messages)) {
        setErrors(errors, messages);
        return false;
    }
    const std::vector<fx::Macro> macros = macrosOf(defines);
    // Only records the fault; building goes on with the next item. The message needs the file
    // table, so this must not be called once source.files has been moved away.
    auto fail = [&](fx::Origin at, const std::string &what) {
        messages += fx::formatMessage(source.files, at.file, at.line, what);
    };

    D3DXEffect *made = new D3DXEffect();
    D3DXEffect::Impl &m = *made->m;
    m.device = device;
    // The effect keeps its own reference, because its shared parameters point at values inside the
    // pool.
    if (pool) {
        pool->AddRef();
        m.pool = pool;
    }
    // The records stay as long as the effect: each list is made to its
    // size at once, not grown by doubling.
    m.parameters.reserve(d.parameters.size());
    m.techniques.reserve(d.techniques.size());
    // Parameters, with the pool's values for shared ones.
    for (const fx::ParameterDecl &decl : d.parameters) {
        ParameterRecord r;
        r.decl = decl;
        // A shared parameter uses the pool's value, added by the first effect that declares it;
        // later effects must agree in type and element count, and their own initial values are
        // ignored. Without a pool, "shared" has no effect on storage and the parameter keeps its
        // own value.
        if (decl.shared && pool) {
            D3DXEffectPool::Shared *s = pool->find(decl.name);
            if (s && (s->declaration.type != decl.type || s->declaration.elements != decl.elements))
                fail(decl.origin, "shared parameter '" + decl.name + "' is declared otherwise by another effect of the pool");
            if (!s)
                s = pool->add(decl);
            r.shared = &s->value;
        } else {
            r.own = initialValue(decl);
        }
        // All annotations of the effect go into one flat list, and their owners keep indices into
        // it: first those of the parameters, then each technique's followed by those of its
        // passes.
        for (const fx::Annotation &a : decl.annotations) {
            r.annotations.push_back(static_cast<std::uint32_t>(m.annotations.size()));
            m.annotations.push_back(a);
        }
        m.parameters.push_back(std::move(r));
    }
    // This must wait until the list is complete. The descriptions point at the characters of the
    // names, and a short name is commonly stored inside the string object itself, so moving a
    // record would leave the pointer behind.
    for (ParameterRecord &r : m.parameters)
        r.desc = describe(r.decl); // the names stay where they are now
    // Sampler blocks.
    for (const fx::SamplerDecl &s : d.samplers) {
        // A sampler block has no record of its own: its states are added to the texture parameter
        // of the same name, which must be of a sampler type.
        auto target = std::find_if(m.parameters.begin(), m.parameters.end(),
                                   [&](const ParameterRecord &r) { return r.decl.name == s.name; });
        if (target == m.parameters.end() || !fx::isSamplerType(target->decl.type)) {
            fail(s.origin, "sampler '" + s.name + "' names no texture parameter");
            continue;
        }
        for (const fx::StateAssignment &a : s.states) {
            StateSetting setting;
            std::string why;
            if (samplerStateSetting(a.name, a.value, setting, why))
                target->samplerStates.push_back(setting);
            else
                fail(a.origin, why);
        }
    }
    // Techniques and passes: their stages and states.
    for (const fx::TechniqueDecl &t : d.techniques) {
        TechniqueRecord tr;
        tr.name = t.name;
        tr.passes.reserve(t.passes.size());
        for (const fx::Annotation &a : t.annotations) {
            tr.annotations.push_back(static_cast<std::uint32_t>(m.annotations.size()));
            m.annotations.push_back(a);
        }
        for (std::size_t i = 0; i < t.passes.size(); ++i) {
            const fx::PassDecl &p = t.passes[i];
            PassRecord pr;
            pr.name = p.name;
            for (const fx::Annotation &a : p.annotations) {
                pr.annotations.push_back(static_cast<std::uint32_t>(m.annotations.size()));
                m.annotations.push_back(a);
            }
            const std::string label = passLabel(t, p, i);
            const fx::StageBlock *vs = findStage(d.vertexStages, p.vertexStage);
            const fx::StageBlock *fs = findStage(d.fragmentStages, p.fragmentStage);
            // An unnamed stage is reported at the pass, since there is no assignment to point at;
            // a name that matches no stage is reported at the place where it was assigned.
            if (p.vertexStage.empty())
                fail(p.origin, label + " names no VertexShader");
            else if (!vs)
                fail(p.vertexOrigin, label + ": no vertex stage '" + p.vertexStage + "'");
            if (p.fragmentStage.empty())
                fail(p.origin, label + " names no PixelShader");
            else if (!fs)
                fail(p.fragmentOrigin, label + ": no fragment stage '" + p.fragmentStage + "'");
            for (const fx::StateAssignment &a : p.states) {
                StateSetting setting;
                std::string why;
                if (renderStateSetting(a.name, a.value, setting, why))
                    pr.states.push_back(setting);
                else
                    fail(a.origin, label + ": " + why);
            }
            tr.passes.push_back(std::move(pr));
        }
        m.techniques.push_back(std::move(tr));
    }
    // The programs are linked when their technique is first drawn with.
    m.files = std::move(source.files);
    // The whole description is kept because linking happens later and needs the stage texts and
    // the declarations.
    m.description = std::move(d);
    m.macros = macros;
    m.compileFlags = flags;
    // The one check for everything collected above. Release drops the only reference, which also
    // gives back the pool reference.
    if (!messages.empty()) {
        setErrors(errors, uniqueLines(messages));
        made->Release();
        return false;
    }
    // Handles: parameters, their elements, techniques, passes, annotations.
    std::size_t count = m.parameters.size() + m.annotations.size();
    // Exact count of the records to come. A float, a vec4 array of 3, one technique with two
    // passes and one annotation make 2 + 1 + 3 + 1 + 2 = 9.
    for (const ParameterRecord &r : m.parameters)
        count += r.decl.elements;
    for (const TechniqueRecord &t : m.techniques)
        count += 1 + t.passes.size();
    // A handle is the address of its record, so the list must not be reallocated once handles are
    // out. Nothing may be added to it after this function.
    m.handles.reserve(count);
    for (std::uint32_t i = 0; i < m.parameters.size(); ++i) {
        m.parameters[i].handle = static_cast<std::uint32_t>(m.handles.size());
        m.handles.push_back(HandleRecord{HandleRecord::Parameter, i, 0});
        // The elements follow their parameter directly, so element e is found by adding e. For a
        // parameter that is no array, this is the index of whatever comes next and must not be
        // used.
        m.parameters[i].firstElementHandle = static_cast<std::uint32_t>(m.handles.size());
        for (std::uint32_t e = 0; e < m.parameters[i].decl.elements; ++e)
            m.handles.push_back(HandleRecord{HandleRecord::Element, i, e});
    }
    for (std::uint32_t t = 0; t < m.techniques.size(); ++t) {
        m.techniques[t].handle = static_cast<std::uint32_t>(m.handles.size());
        m.handles.push_back(HandleRecord{HandleRecord::Technique, t, 0});
        for (std::uint32_t p = 0; p < m.techniques[t].passes.size(); ++p) {
            m.techniques[t].passes[p].handle = static_cast<std::uint32_t>(m.handles.size());
            m.handles.push_back(HandleRecord{HandleRecord::Pass, t, p});
        }
    }
    // Annotations must stay last: GetAnnotation finds their first record by counting back from the
    // end. In the example of 9 records the one annotation is record 9 - 1 = 8.
    for (std::uint32_t a = 0; a < m.annotations.size(); ++a)
        m.handles.push_back(HandleRecord{HandleRecord::Annotation, a, 0});
    // Registered only now, when the effect is complete and nothing can fail any more.
    device->addResource(made);
    *effect = made;
    return true;
}

// ---- handles and reflection ----

const HandleRecord *D3DXEffect::Impl::resolve(D3DXHANDLE handle) const
{
    if (!handle || handles.empty())
        return nullptr;
    // A D3DXHANDLE may be a record's address or a name. It is a record if it lies in the list and
    // on a record boundary; otherwise null is returned and callers may try it as a name. The
    // addresses are compared as integers because a name points into unrelated memory.
    const auto p = reinterpret_cast<std::uintptr_t>(handle);
    const auto begin = reinterpret_cast<std::uintptr_t>(handles.data());
    const auto end = begin + handles.size() * sizeof(HandleRecord);
    if (p < begin || p >= end || (p - begin) % sizeof(HandleRecord) != 0)
        return nullptr;
    return &handles[(p - begin) / sizeof(HandleRecord)];
}

const ParameterRecord *D3DXEffect::Impl::parameter(D3DXHANDLE handle, std::uint32_t &first,
                                                   std::uint32_t &count) const
{
    // Shares the lookup with the non-const version, which itself changes nothing; the result
    // becomes const again on return.
    return const_cast<Impl *>(this)->parameter(handle, first, count);
}

// Finds a parameter by handle, name or "name[i]" and tells which elements are meant. For an array
// w of 3, "w" gives first 0 and count 3, "w[2]" gives 2 and 1; a parameter that is no array gives
// 0 and 1. Handles of other kinds give null, and first and count are then not set.
ParameterRecord *D3DXEffect::Impl::parameter(D3DXHANDLE handle, std::uint32_t &first, std::uint32_t &count)
{
    if (!handle)
        return nullptr;
    ParameterRecord *r = nullptr;
    std::int64_t element = -1;
    if (const HandleRecord *h = resolve(handle)) {
        if (h->kind != HandleRecord::Parameter && h->kind != HandleRecord::Element)
            return nullptr;
        r = &parameters[h->a];
        if (h->kind == HandleRecord::Element)
            element = h->b;
    } else {
        // A name, or "name[i]".
        std::string_view name(handle);
        if (!name.empty() && name.back() == ']') {
            const std::size_t open = name.find('[');
            // Rejects a missing bracket and an empty index: for "a[]" open is 1, and 1 + 2 exceeds
            // 3 - 1. "a[0]" just passes with 3 against 3.
            if (open == std::string_view::npos || open + 2 > name.size() - 1)
                return nullptr;
            std::int64_t i = 0;
            for (const char c : name.substr(open + 1, name.size() - open - 2)) {
                // Digits only, so signs and spaces are refused. The limit is tested before each
                // digit is added, which keeps the number far from overflowing however long the
                // text is.
                if (c < '0' || c > '9' || i > 1000000)
                    return nullptr;
                i = i * 10 + (c - '0');
            }
            element = i;
            name = name.substr(0, open);
        }
        for (ParameterRecord &p : parameters)
            if (p.decl.name == name)
                r = &p;
        // A parameter that is no array has 0 elements, so even "x[0]" is refused for it.
        if (!r || (element >= 0 && element >= r->decl.elements))
            return nullptr;
    }
    first = element >= 0 ? static_cast<std::uint32_t>(element) : 0;
    count = element >= 0 ? 1 : std::max<std::uint32_t>(1, r->decl.elements);
    return r;
}

namespace {

// The index of a technique handle or name; -1 for none.
int techniqueIndex(const D3DXEffect::Impl &m, D3DXHANDLE handle)
{
    // A record handle of another kind ends the search here; it must not be read as a name, as it
    // points at a record and not at text.
    if (const HandleRecord *h = m.resolve(handle))
        return h->kind == HandleRecord::Technique ? static_cast<int>(h->a) : -1;
    if (!handle)
        return -1;
    for (std::size_t i = 0; i < m.techniques.size(); ++i)
        if (m.techniques[i].name == handle)
            return static_cast<int>(i);
    return -1;
}

// The annotation list of a technique, pass or parameter (handle or name).
const std::vector<std::uint32_t> *annotationsOf(const D3DXEffect::Impl &m, D3DXHANDLE object)
{
    if (const HandleRecord *h = m.resolve(object)) {
        switch (h->kind) {
        case HandleRecord::Parameter: return &m.parameters[h->a].annotations;
        case HandleRecord::Technique: return &m.techniques[h->a].annotations;
        case HandleRecord::Pass: return &m.techniques[h->a].passes[h->b].annotations;
        default: return nullptr;
        }
    }
    if (!object)
        return nullptr;
    // Parameters are searched before techniques, so a parameter hides a technique of the same
    // name. Passes are reached by handle only, since their names are unique just within a
    // technique.
    for (const ParameterRecord &p : m.parameters)
        if (p.decl.name == object)
            return &p.annotations;
    const int t = techniqueIndex(m, object);
    return t >= 0 ? &m.techniques[static_cast<std::size_t>(t)].annotations : nullptr;
}

} // namespace

bool D3DXEffect::GetDesc(D3DXEFFECT_DESC *desc) const
{
    if (!desc)
        return false;
    *desc = D3DXEFFECT_DESC{};
    desc->Creator = "solitaire effect compiler";
    desc->Parameters = static_cast<UINT>(m->parameters.size());
    desc->Techniques = static_cast<UINT>(m->techniques.size());
    return true;
}

D3DXHANDLE D3DXEffect::GetParameter(D3DXHANDLE parent, UINT index) const
{
    if (!parent)
        return index < m->parameters.size() ? m->handleAt(m->parameters[index].handle) : nullptr;
    // With a parent the index counts array elements, as an array is the only parameter with parts.
    return GetParameterElement(parent, index);
}

D3DXHANDLE D3DXEffect::GetParameterByName(D3DXHANDLE parent, const char *name) const
{
    if (parent || !name)
        return nullptr;
    std::uint32_t first = 0, count = 0;
    const ParameterRecord *r = m->parameter(name, first, count);
    if (!r)
        return nullptr;
    // A count of 1 alone doesn't tell an element from a whole array of length 1; the closing
    // bracket shows that the caller asked for the element.
    if (r->decl.elements && count == 1 && std::string_view(name).back() == ']')
        return m->handleAt(r->firstElementHandle + first);
    return m->handleAt(r->handle);
}

D3DXHANDLE D3DXEffect::GetParameterElement(D3DXHANDLE parameter, UINT index) const
{
    const HandleRecord *h = m->resolve(parameter);
    const ParameterRecord *r = nullptr;
    if (h && h->kind == HandleRecord::Parameter) {
        r = &m->parameters[h->a];
    } else if (!h && parameter) {
        std::uint32_t first = 0, count = 0;
        r = m->parameter(parameter, first, count);
        if (r && count == 1 && r->decl.elements)
            r = nullptr; // an element has no elements
    }
    if (!r || index >= r->decl.elements)
        return nullptr;
    return m->handleAt(r->firstElementHandle + index);
}

bool D3DXEffect::GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC *desc) const
{
    std::uint32_t first = 0, count = 0;
    const ParameterRecord *r = m->parameter(parameter, first, count);
    if (!r || !desc)
        return false;
    *desc = r->desc;
    // An element handle is described as a single value: for a vec3 array of 4 the 48 bytes become
    // 12. Name, class and type stay those of the array.
    if (r->decl.elements && count == 1 && m->resolve(parameter) &&
        m->resolve(parameter)->kind == HandleRecord::Element) {
        desc->Elements = 0;
        desc->Annotations = 0;
        desc->Bytes /= r->decl.elements;
    }
    return true;
}

D3DXHANDLE D3DXEffect::GetTechnique(UINT index) const
{
    return index < m->techniques.size() ? m->handleAt(m->techniques[index].handle) : nullptr;
}

D3DXHANDLE D3DXEffect::GetTechniqueByName(const char *name) const
{
    const int t = name ? techniqueIndex(*m, name) : -1;
    return t >= 0 ? m->handleAt(m->techniques[static_cast<std::size_t>(t)].handle) : nullptr;
}

bool D3DXEffect::GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC *desc) const
{
    const int t = techniqueIndex(*m, technique);
    if (t < 0 || !desc)
        return false;
    const TechniqueRecord &r = m->techniques[static_cast<std::size_t>(t)];
    desc->Name = r.name.c_str();
    desc->Passes = static_cast<UINT>(r.passes.size());
    desc->Annotations = static_cast<UINT>(r.annotations.size());
    return true;
}

D3DXHANDLE D3DXEffect::GetPass(D3DXHANDLE technique, UINT index) const
{
    const int t = techniqueIndex(*m, technique);
    if (t < 0 || index >= m->techniques[static_cast<std::size_t>(t)].passes.size())
        return nullptr;
    return m->handleAt(m->techniques[static_cast<std::size_t>(t)].passes[index].handle);
}

D3DXHANDLE D3DXEffect::GetPassByName(D3DXHANDLE technique, const char *name) const
{
    const int t = techniqueIndex(*m, technique);
    if (t < 0 || !name)
        return nullptr;
    for (const PassRecord &p : m->techniques[static_cast<std::size_t>(t)].passes)
        if (p.name == name)
            return m->handleAt(p.handle);
    return nullptr;
}

bool D3DXEffect::GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC *desc) const
{
    const HandleRecord *h = m->resolve(pass);
    if (!h || h->kind != HandleRecord::Pass || !desc)
        return false;
    const PassRecord &p = m->techniques[h->a].passes[h->b];
    desc->Name = p.name.c_str();
    desc->Annotations = static_cast<UINT>(p.annotations.size());
    return true;
}

D3DXHANDLE D3DXEffect::GetAnnotation(D3DXHANDLE object, UINT index) const
{
    const std::vector<std::uint32_t> *list = annotationsOf(*m, object);
    if (!list || index >= list->size())
        return nullptr;
    // The annotation records are the last ones in the handle list, in the order of the flat
    // annotation list, so the base is the difference of the two sizes.
    return m->handleAt(static_cast<std::uint32_t>(m->handles.size() - m->annotations.size()) + (*list)[index]);
}

D3DXHANDLE D3DXEffect::GetAnnotationByName(D3DXHANDLE object, const char *name) const
{
    const std::vector<std::uint32_t> *list = annotationsOf(*m, object);
    if (!list || !name)
        return nullptr;
    for (const std::uint32_t a : *list)
        if (m->annotations[a].name == name)
            return m->handleAt(static_cast<std::uint32_t>(m->handles.size() - m->annotations.size()) + a);
    return nullptr;
}

// True if a linked pass of the technique has a location for the parameter. It has to link first,
// as only a program knows its locations; a pass that fails to link counts as not using it.
bool D3DXEffect::IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) const
{
    std::uint32_t first = 0, count = 0;
    const ParameterRecord *r = m->parameter(parameter, first, count);
    const int t = techniqueIndex(*m, technique);
    if (!r || t < 0)
        return false;
    m->linkTechnique(static_cast<std::uint32_t>(t));
    // The program's slots are parallel to the parameter list, so the record's position in that
    // list is its slot.
    const std::size_t index = static_cast<std::size_t>(r - m->parameters.data());
    for (const PassRecord &p : m->techniques[static_cast<std::size_t>(t)].passes)
        if (p.program && p.program->slots[index].location >= 0)
            return true;
    return false;
}

// A technique is valid if every pass has a program after linking, so one without passes is valid
// too. The reasons for a failure go to stderr, not to the caller.
bool D3DXEffect::ValidateTechnique(D3DXHANDLE technique) const
{
    const int t = techniqueIndex(*m, technique);
    if (t < 0 || !m->device)
        return false;
    m->linkTechnique(static_cast<std::uint32_t>(t));
    for (const PassRecord &p : m->techniques[static_cast<std::size_t>(t)].passes)
        if (!p.program)
            return false;
    return true;
}

bool D3DXEffect::FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE *next) const
{
    if (!next)
        return false;
    *next = nullptr;
    // The search starts after the given technique, or at the first for null. An unknown one has
    // index -1 and so starts at the first as well. Each technique tried is linked, up to the first
    // valid one.
    const int start = technique ? techniqueIndex(*m, technique) + 1 : 0;
    for (int t = std::max(start, 0); t < static_cast<int>(m->techniques.size()); ++t) {
        D3DXHANDLE h = m->handleAt(m->techniques[static_cast<std::size_t>(t)].handle);
        if (ValidateTechnique(h)) {
            *next = h;
            return true;
        }
    }
    return false;
}

bool D3DXEffect::SetTechnique(D3DXHANDLE technique)
{
    const int t = techniqueIndex(*m, technique);
    // The technique can't be changed while the effect is begun, so the passes in use stay those of
    // one technique.
    if (t < 0 || m->begun)
        return false;
    m->technique = static_cast<std::uint32_t>(t);
    return true;
}

D3DXHANDLE D3DXEffect::GetCurrentTechnique() const
{
    return m->techniques.empty() ? nullptr : m->handleAt(m->techniques[m->technique].handle);
}

bool D3DXEffect::GetPool(D3DXEffectPool **pool) const
{
    if (!pool)
        return false;
    *pool = m->pool;
    // The caller receives a reference of its own and must release it. Without a pool the output is
    // null and the result false.
    if (m->pool)
        m->pool->AddRef();
    return m->pool != nullptr;
}

Direct3DDevice *D3DXEffect::GetDevice() const { return m->device; }

bool D3DXEffect::OnLostDevice()
{
    // Only the flag changes; programs and values are kept for OnResetDevice.
    m->lost = true;
    return true;
}

bool D3DXEffect::OnResetDevice()
{
    m->lost = false;
    return true;
}

std::string D3DXEffect::stageSource(D3DXHANDLE pass, bool vertex) const
{
    const HandleRecord *h = m->resolve(pass);
    if (!h || h->kind != HandleRecord::Pass)
        return {};
    // The text is built anew from the description and needs no device, so it can also be had for a
    // pass that failed to link. Empty for anything but a pass handle, or if either stage is
    // missing.
    std::string vertexText, fragmentText;
    if (!m->stageTexts(h->a, h->b, vertexText, fragmentText))
        return {};
    return vertex ? vertexText : fragmentText;
}

} // namespace platform
