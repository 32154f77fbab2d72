// A sprite drawer that records, in order, every Begin and End and each
// placed texture draw with its texture, source, placement, draw types and
// colour, for tests and benchmarks of code that draws through a drawer
// (the GUI). Screen-space sprites of the animations are recorded as draws
// with the placement left empty.
#pragma once

#include "engine/graphics/sprites/BaseSprite.h"

#include <cstdint>
#include <vector>

namespace graphicstest {

// Stands in for a sprite drawer and draws nothing: Begin, End and the draw methods append a Call
// to one list, so the order of the entries is the order of the requests. DrawTextureParams keeps
// the full placement, while the other three draw methods go through record(), which keeps just
// texture, source and colour. A running depth of Begin against End answers IsOpen(). Tests read
// the list directly or through draws() and count(); it grows until its owner clears it.
class RecordingDrawer : public Vel3D::BaseSprite {
public:
    enum class Kind { Begin, End, Draw };
    struct Call {
        Kind kind = Kind::Draw;
        std::uint32_t flags = 0; // of a Begin
        // Held untyped because both Vel3D::Texture2D and platform::Direct3DTexture pointers land
        // here; the recorder does not dereference it, so it serves to compare identity.
        const void *texture = nullptr;
        // Tells a null source from a given one, since source stays value-initialised when none was
        // passed.
        bool hasSource = false;
        platform::RECT source{};
        Vel3D::SpriteDrawParams placement;
        std::uint32_t xType = 0, yType = 0;
        platform::D3DCOLOR color = 0;
    };

    bool Init() override { return true; }
    bool Begin(std::uint32_t flags, Vel3D::Effect *) override
    {
        Call call;
        call.kind = Kind::Begin;
        call.flags = flags;
        calls.push_back(call);
        // Nested Begins add up: Begin, Begin, End leaves depth at 1 and IsOpen() still true.
        ++depth;
        return true;
    }
    bool End() override
    {
        Call call;
        call.kind = Kind::End;
        calls.push_back(call);
        --depth;
        return true;
    }
    bool Resume() override { return true; }
    bool Suspend() override { return true; }
    bool IsOpen() const override { return depth > 0; }
    void OnLostDevice() override {}
    void OnResetDevice() override {}

    bool DrawTextureParams(Vel3D::Texture2D *texture, const platform::RECT *source,
                           const Vel3D::SpriteDrawParams &placement, std::uint32_t xType, std::uint32_t yType,
                           platform::D3DCOLOR color) override
    {
        Call call;
        call.texture = texture;
        call.hasSource = source != nullptr;
        if (source)
            call.source = *source;
        call.placement = placement;
        call.xType = xType;
        call.yType = yType;
        call.color = color;
        calls.push_back(call);
        // A null texture is reported as a failed draw, yet its Call is already in the list, so
        // count(Kind::Draw) includes it.
        return texture != nullptr;
    }
    bool DrawTexture2D(Vel3D::Texture2D *texture, const platform::RECT *source, const D3DXVECTOR2 *,
                       const D3DXVECTOR2 *, const float *, const D3DXVECTOR2 *, platform::D3DCOLOR color) override
    {
        return record(texture, source, color);
    }
    bool DrawSprite2D(platform::Direct3DTexture *texture, const platform::RECT *source, const D3DXVECTOR2 *,
                      const D3DXVECTOR2 *, const float *, const D3DXVECTOR2 *, platform::D3DCOLOR color) override
    {
        return record(texture, source, color);
    }
    bool DrawSprite3D(platform::Direct3DTexture *texture, const platform::RECT *source, const D3DXVECTOR3 *,
                      const D3DXQUATERNION *, const D3DXVECTOR3 *, const D3DXVECTOR3 *,
                      platform::D3DCOLOR color) override
    {
        return record(texture, source, color);
    }

    // The draws alone.
    std::vector<Call> draws() const
    {
        std::vector<Call> out;
        for (const Call &c : calls)
            if (c.kind == Kind::Draw)
                out.push_back(c);
        return out;
    }
    int count(Kind kind) const
    {
        int n = 0;
        for (const Call &c : calls)
            n += c.kind == kind ? 1 : 0;
        return n;
    }

    std::vector<Call> calls;
    int depth = 0;

private:
    // Leaves kind at its default, Kind::Draw, so these entries appear in draws() too; the scaling,
    // rotation and translation arguments its callers receive are dropped.
    bool record(const void *texture, const platform::RECT *source, platform::D3DCOLOR color)
    {
        Call call;
        call.texture = texture;
        call.hasSource = source != nullptr;
        if (source)
            call.source = *source;
        call.color = color;
        calls.push_back(call);
        return texture != nullptr;
    }
};

} // namespace graphicstest
