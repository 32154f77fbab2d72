// Drawing with an effect: Begin, the passes, committing values to the
// program and End with the states restored.
#include "platform/gl/internal/EffectInternal.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace platform {

using namespace internal;

// Runs drawing with an effect as a small state machine. Begin links the technique and saves the
// device states its passes will change, BeginPass binds one pass's program and applies its states,
// CommitChanges sends values altered inside the pass, and End puts the saved states back. The
// begun and inPass flags guard that order, though End also closes a pass left open. BeginPass and
// CommitChanges share Impl::upload, which sends a uniform only when its value's version differs
// from the one last sent to that program.
bool D3DXEffect::Begin(UINT *passes, DWORD flags)
{
    Impl &e = *m;
    if (!e.device || !e.device->alive() || e.begun || e.lost || e.techniques.empty())
        return false;
    // Linking comes before the scan below, which reads each pass's program and the sampler units
    // in its slots.
    e.linkTechnique(e.technique);
    const TechniqueRecord &t = e.techniques[e.technique];
    e.begun = true;
    e.inPass = false;
    e.beginFlags = flags;
    e.savedRenderStates.clear();
    e.savedSamplerStates.clear();
    if (!(flags & D3DXFX_DONOTSAVESTATE)) {
        for (const PassRecord &p : t.passes) {
            for (const StateSetting &s : p.states) {
                // A state set by several passes is saved once. Nothing is applied before
                // BeginPass, so the value read here is the one from before the effect.
                if (std::any_of(e.savedRenderStates.begin(), e.savedRenderStates.end(),
                                [&](const StateSetting &o) { return o.state == s.state; }))
                    continue;
                StateSetting saved{s.state, 0};
                if (e.device->getRenderState(s.state, saved.value))
                    e.savedRenderStates.push_back(saved);
            }
            if ((flags & D3DXFX_DONOTSAVESAMPLERSTATE) || !p.program)
                continue;
            for (std::size_t i = 0; i < e.parameters.size(); ++i) {
                // The slots run parallel to the parameters: slot i tells where parameter i lives
                // in this program.
                const int unit = p.program->slots[i].unit;
                if (unit < 0)
                    continue;
                for (const StateSetting &s : e.parameters[i].samplerStates) {
                    const std::uint32_t u = static_cast<std::uint32_t>(unit);
                    // The key is the unit together with the state, as two programs may put the
                    // same parameter on different units.
                    if (std::any_of(e.savedSamplerStates.begin(), e.savedSamplerStates.end(), [&](const auto &o) {
                            return o.first == u && o.second.state == s.state;
                        }))
                        continue;
                    StateSetting saved{s.state, 0};
                    if (e.device->getSamplerState(u, s.state, saved.value))
                        e.savedSamplerStates.emplace_back(u, saved);
                }
            }
        }
    }
    if (passes)
        *passes = static_cast<UINT>(t.passes.size());
    return true;
}

bool D3DXEffect::BeginPass(UINT pass)
{
    Impl &e = *m;
    if (!e.begun || e.inPass || !e.device || pass >= e.techniques[e.technique].passes.size())
        return false;
    const PassRecord &p = e.techniques[e.technique].passes[pass];
    if (!p.program)
        return false;
    e.inPass = true;
    // upload finds the program through this index, so it is set before the call below.
    e.pass = pass;
    e.device->setShaderProgram(p.program->program, p.program->clips);
    for (const StateSetting &s : p.states)
        e.device->setRenderState(s.state, s.value);
    for (std::size_t i = 0; i < e.parameters.size(); ++i) {
        const int unit = p.program->slots[i].unit;
        if (unit >= 0)
            for (const StateSetting &s : e.parameters[i].samplerStates)
                e.device->setSamplerState(static_cast<DWORD>(unit), s.state, s.value);
    }
    e.upload();
    return true;
}

// The setters only change stored words; inside a pass they reach the program through this call.
bool D3DXEffect::CommitChanges()
{
    if (!m->inPass || !m->device)
        return false;
    m->upload();
    return true;
}

// Leaves the program and states in place; only End restores them.
bool D3DXEffect::EndPass()
{
    if (!m->inPass)
        return false;
    m->inPass = false;
    return true;
}

bool D3DXEffect::End()
{
    Impl &e = *m;
    if (!e.begun)
        return false;
    e.inPass = false;
    e.begun = false;
    // The flags are cleared first, so the effect is closed even when its device is gone.
    if (!e.device)
        return true;
    for (const StateSetting &s : e.savedRenderStates)
        e.device->setRenderState(s.state, s.value);
    for (const auto &[unit, s] : e.savedSamplerStates)
        e.device->setSamplerState(unit, s.state, s.value);
    e.device->setShaderProgram(0);
    return true;
}

void D3DXEffect::Impl::upload()
{
    // Needs a pass whose program exists, which BeginPass has checked.
    LinkedProgram &program = *techniques[technique].passes[pass].program;
    if (!device->alive())
        return;
    bool bound = false;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        ProgramSlot &slot = program.slots[i];
        if (slot.location < 0)
            continue;
        ParameterRecord &r = parameters[i];
        const ParamValue &v = r.value();
        // Textures are bound at every upload without a version check: the unit belongs to the
        // device, so an unchanged value may no longer be the one bound there.
        if (slot.unit >= 0) {
            if (v.texture)
                device->setTexture(static_cast<DWORD>(slot.unit), v.texture.get());
            else
                device->setTexture(static_cast<DWORD>(slot.unit), v.deviceTexture);
            continue;
        }
        // The version is kept per program slot, so a parameter used by two passes is sent to each
        // of their programs.
        if (slot.uploaded == v.version)
            continue;
        if (!bound) {
            // The glUniform calls act on the current program, so it is made current before the
            // first of them.
            glUseProgram(program.program);
            bound = true;
        }
        const GLsizei n = static_cast<GLsizei>(std::max<std::uint32_t>(1, r.decl.elements));
        const GLint location = slot.location;
        const auto *ints = reinterpret_cast<const GLint *>(v.words.data());
        const auto *floats = reinterpret_cast<const GLfloat *>(v.words.data());
        switch (r.decl.type) {
        case fx::ParamType::Bool:
        case fx::ParamType::Int: glUniform1iv(location, n, ints); break;
        case fx::ParamType::Float: glUniform1fv(location, n, floats); break;
        case fx::ParamType::Vec2: glUniform2fv(location, n, floats); break;
        case fx::ParamType::Vec3: glUniform3fv(location, n, floats); break;
        case fx::ParamType::Vec4: glUniform4fv(location, n, floats); break;
        // D3DX rows become GLSL columns: `v * m` then multiplies as D3DX does.
        case fx::ParamType::Mat4: glUniformMatrix4fv(location, n, GL_TRUE, floats); break;
        default: break;
        }
        slot.uploaded = v.version;
    }
}

} // namespace platform
