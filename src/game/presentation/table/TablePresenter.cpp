/*
 * Turns the table's feedback items into sound and particle calls. The constructor connects the
 * handler, and m_dragEffect carries the drag's effect from the item that starts it to the one that
 * ends it, with 0 meaning that none is held.
 */
#include "game/presentation/table/TablePresenter.h"

#include "game/cardtable/model/KartenObjekt.h"
#include "game/cardtable/rules/Feedback.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/table/PlaySound.h"
#include "game/presentation/table/TableParticles.h"

namespace Solitaire {

TablePresenter::TablePresenter(Kartenmanager &table) : m_table(table)
{
    m_table.signalFeedback.connect(this, &TablePresenter::onFeedback);
}

TablePresenter::~TablePresenter() { finishParticle(m_dragEffect); }

void TablePresenter::onFeedback(const Feedback &item)
{
    switch (item.kind) {
    case Feedback::Cue:
        if (const GameStyle *style = m_table.getGameStyle())
            playSound(style->getSoundName(item.key));
        break;
    case Feedback::EffectOn:
        if (item.object)
            spawnParticleOn(item.key, *item.object);
        break;
    case Feedback::EffectAlongPath:
        spawnParticleAlongPath(item.key, item.from, item.to);
        break;
    case Feedback::DragEffect:
        // Finished before the handle is overwritten, since nothing else here could reach the
        // earlier effect.
        finishParticle(m_dragEffect);
        m_dragEffect = item.object ? spawnParticleOn(item.key, *item.object, true) : 0;
        break;
    case Feedback::DragEffectEnd:
        finishParticle(m_dragEffect);
        // Cleared so that neither the next drag nor the destructor finishes the same handle again.
        m_dragEffect = 0;
        break;
    }
}

} // namespace Solitaire
