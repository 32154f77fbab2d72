// What the table's draw passes ask of the particle effects: queue the
// running emitters and particles a pass takes part in, or draw one group at
// once.
//
// The particle manager answers it; a pass without a layer draws no
// particles. Both calls honour the context's particle group (-1: every
// group) and the shift particles outside group 0 are moved by.
#pragma once

namespace Solitaire {

class RenderContext;
class RenderList;

class ParticleLayer {
public:
    virtual ~ParticleLayer() = default;
    // Appends the emitters and particles of the context's group, each with
    // its sort key (one reference each, held by the list).
    virtual void addToRenderList(const RenderContext &context, RenderList &list) = 0;
    // Draws the emitters and particles of the context's group in their
    // order, unsorted.
    virtual void render(const RenderContext &context) = 0;
};

} // namespace Solitaire
