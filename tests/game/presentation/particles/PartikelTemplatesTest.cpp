// Templates read from particle files: the filling rules of the keys,
// inheritance by VORLAGE, entries and what the reader reports.
#include "ParticleFixture.h"

#include "engine/core/diagnostics/DataWarning.h"

using Solitaire::PartikelEintrag;
using Solitaire::SolPartikel;
using Solitaire::SolPartikelEmitter;

namespace {

// Gives the tests below a lookup that records a failure under the template's name, so a missing
// template is named in the output.
class ParticleTemplates : public particletest::ParticleFixture {
protected:
    // The reference points at the manager's own template, so writing through it changes what later
    // lookups see. The clone test depends on that.
    SolPartikel &particle(const wchar_t *name)
    {
        SolPartikel *p = manager().findParticleTemplate(name);
        EXPECT_NE(p, nullptr) << name;
        return *p;
    }
};

} // namespace

TEST_F(ParticleTemplates, KeysFillTheirRanges)
{
    // Each template uses a different number of values per key, because the count decides which
    // members are filled: one value, a pair, a pair with a maximum, or more.
    load(L"<PARTIKEL_VORLAGE NAME=\"BLUE\" COLOR=\"FF0000FF\"/>"
         L"<PARTIKEL_VORLAGE NAME=\"TWO\" COLOR=\"FF000000 80FFFFFF 0\" SIZE=\"10 20\" LIFETIME=\"2\"/>"
         L"<PARTIKEL_VORLAGE NAME=\"THREE\" SIZE=\"10 20 30\" SPEED=\"5 9\" POSITION=\"1 2 3 4\"/>"
         L"<PARTIKEL_VORLAGE NAME=\"FIVE\" SIZE=\"1 2 3 4 0\" ROTATION_CENTER=\"0\"/>");
    const SolPartikel &blue = particle(L"BLUE");
    EXPECT_EQ(blue.colourMin, D3DXCOLOR(0, 0, 1, 1));
    // A single colour fills both ends of the range, so BLUE has no spread to draw from.
    EXPECT_EQ(blue.colourMax, D3DXCOLOR(0, 0, 1, 1));
    // The flag is true when COLOR has no third value. TWO gives 0 as its third value and so clears
    // it.
    EXPECT_TRUE(blue.colourPerChannel);
    const SolPartikel &two = particle(L"TWO");
    // The alpha comes first in the text: 80 in 80FFFFFF is 128 of 255.
    EXPECT_EQ(two.colourMax.a, 128.0f / 255.0f);
    EXPECT_FALSE(two.colourPerChannel);
    // Two SIZE values are one width and one height, not a minimum and a maximum, so both ends
    // become 10 by 20.
    EXPECT_EQ(two.sizeMin, D3DXVECTOR2(10, 20));
    EXPECT_EQ(two.sizeMax, D3DXVECTOR2(10, 20));
    EXPECT_EQ(two.lifetimeMin, 2.0f);
    EXPECT_EQ(two.lifetimeMax, 2.0f);
    const SolPartikel &three = particle(L"THREE");
    EXPECT_EQ(three.sizeMin, D3DXVECTOR2(10, 20));
    // With "10 20 30" only the width gets a range, 10 to 30. The height stays 20 at both ends.
    EXPECT_EQ(three.sizeMax, D3DXVECTOR2(30, 20)) << "the third value is the largest width";
    EXPECT_EQ(three.speedMin, 5.0f);
    EXPECT_EQ(three.speedMax, 9.0f);
    EXPECT_EQ(three.positionMin, D3DXVECTOR2(1, 2));
    EXPECT_EQ(three.positionMax, D3DXVECTOR2(3, 4));
    const SolPartikel &five = particle(L"FIVE");
    // The fifth SIZE value is a switch, and 0 turns the single factor off.
    EXPECT_FALSE(five.oneSizeFactor);
    EXPECT_EQ(five.rotationCentreMin, D3DXVECTOR2(0, 0.5f)) << "one value sets only x";
}

TEST_F(ParticleTemplates, VorlageCopiesBeforeTheOwnKeys)
{
    // MORE and the last two emitters each name a template defined earlier in the same text.
    load(L"<PARTIKEL_VORLAGE NAME=\"BASE\" ANIMATION=\"A\" LIFETIME=\"3\" SOUND=\"CUE\"><ANIMATIONEN> \"|B|\" "
         L"</ANIMATIONEN></PARTIKEL_VORLAGE>"
         L"<PARTIKEL_VORLAGE NAME=\"MORE\" VORLAGE=\"BASE\" ANIMATION=\"C\" SIZE=\"4 4\"/>"
         L"<EMITTER_VORLAGE NAME=\"EBASE\" PPS=\"7\" MAXPARTIKEL=\"2 5\"><VORLAGE NAME=\"MORE\" START=\"0.25\"/>"
         L"</EMITTER_VORLAGE>"
         L"<EMITTER_VORLAGE NAME=\"BASE\" VORLAGE=\"EBASE\" LIFETIME=\"8\"/>"
         L"<EMITTER_VORLAGE NAME=\"BOTH\" VORLAGE=\"BASE\"/>");
    const SolPartikel &more = particle(L"MORE");
    // Animation names accumulate where other keys overwrite: BASE gives A from its attribute and B
    // from its element, then MORE appends its own C.
    EXPECT_EQ(more.animationNames, (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_EQ(more.lifetimeMax, 3.0f);
    EXPECT_EQ(more.sound, L"CUE");
    EXPECT_EQ(more.sizeMax, D3DXVECTOR2(4, 4));
    // BOTH names the emitter BASE (entries, rate) and the particle BASE
    // (the particle values, over the emitter's).
    const SolPartikelEmitter *both = manager().findEmitterTemplate(L"BOTH");
    ASSERT_NE(both, nullptr);
    // The entry has passed through two copies, from EBASE to the emitter BASE and on to BOTH.
    ASSERT_EQ(both->entries.size(), 1u);
    EXPECT_EQ(both->entries[0].name, L"MORE");
    EXPECT_EQ(both->entries[0].start, 0.25f);
    EXPECT_EQ(both->ppsMax, 7.0f);
    EXPECT_EQ(both->maxCountMin, 2);
    EXPECT_EQ(both->maxCountMax, 5);
    EXPECT_EQ(both->lifetimeMax, 3.0f) << "the particle template's life, not the emitter's 8";
    // The names come from the particle BASE alone, since neither emitter in the chain has any.
    EXPECT_EQ(both->animationNames, (std::vector<std::wstring>{L"A", L"B"}));
}

TEST_F(ParticleTemplates, EntriesReadTheirKeysAndPath)
{
    // PARTIKEL lists bare names and makes one entry for each, while VORLAGE makes one entry with
    // keys. Together they give three, in the order of the text.
    load(L"<EMITTER_VORLAGE NAME=\"E\"><PARTIKEL> \"|X|\" \"|Y|\" </PARTIKEL>"
         L"<VORLAGE NAME=\"Z\" START=\"0.2\" ENDE=\"0.7\" MAX_ANZ=\"4.9\" SOUND=\"S\" CIRCLE=\"1\" REMOVE_OTHERS=\"1\" "
         L"PROP=\"3\"><SPLINE START=\"5\" END=\"1 2 3\" AMP=\"0.5\" FREQ=\"3\" MODE=\"1\"/></VORLAGE></EMITTER_VORLAGE>");
    const SolPartikelEmitter *e = manager().findEmitterTemplate(L"E");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->entries.size(), 3u);
    EXPECT_EQ(e->entries[0].name, L"X");
    EXPECT_EQ(e->entries[1].name, L"Y");
    // An entry without MAX_ANZ holds -1, which stays distinct from a count of 0.
    EXPECT_EQ(e->entries[1].maxCount, -1);
    const PartikelEintrag &z = e->entries[2];
    EXPECT_EQ(z.start, 0.2f);
    EXPECT_EQ(z.end, 0.7f);
    EXPECT_EQ(z.maxCount, 4) << "truncated";
    EXPECT_EQ(z.sound, L"S");
    EXPECT_TRUE(z.circle);
    EXPECT_TRUE(z.removeOthers);
    EXPECT_EQ(z.weight, 3.0f);
    EXPECT_TRUE(z.hasPath);
    EXPECT_EQ(z.pathStart, D3DXVECTOR4(5, 5, 5, 5)) << "one value fills the rectangle";
    EXPECT_EQ(z.pathEnd, D3DXVECTOR4(1, 2, 3, 3)) << "a missing value repeats the last";
    EXPECT_EQ(z.amplitude, 0.5f);
    EXPECT_EQ(z.halfWaves, 3);
    EXPECT_EQ(z.pathMode, 1);
}

TEST_F(ParticleTemplates, FirstRegisteredNameWinsAndClonesAreIndependent)
{
    // Both loads go into the same manager, so the second file meets a P that is already
    // registered.
    load(L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"1\"/>", L"level.par");
    load(L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"2\"/><PARTIKEL_VORLAGE NAME=\"p\" LIFETIME=\"3\"/>", L"main.par");
    EXPECT_EQ(particle(L"P").lifetimeMax, 1.0f) << "the file read first wins";
    EXPECT_EQ(particle(L"p").lifetimeMax, 3.0f) << "names are compared exactly";
    EXPECT_EQ(manager().findTemplate(L"none"), nullptr);
    // The clone is taken while the life is still 1. The template then changes to 9, and the copy
    // must not follow.
    SolPartikel *copy = particle(L"P").clone();
    particle(L"P").lifetimeMax = 9.0f;
    EXPECT_EQ(copy->lifetimeMax, 1.0f);
    EXPECT_EQ(copy->getName(), L"P");
    // The test holds the clone's reference itself and has to give it back.
    copy->release();
}

TEST_F(ParticleTemplates, WhatIsNotUnderstoodIsReportedOnce)
{
    Vel3D::DataWarningLog log;
    load(L"<PARTIKEL_VORLAGE NAME=\"P\"\nLIFETIM=\"1\"/>\n<EMITTER_VORLAGE NAME=\"E\" VORLAGE=\"LATER\"/>", L"bad.par");
    const std::vector<std::wstring> texts = log.texts();
    // Exactly two: one for the unknown key and one for the template name LATER, which nothing in
    // the text defines. The check must stop the test here because both texts are indexed below.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find(L"bad.par:2"), std::wstring::npos) << texts[0] << " (the key's own line)";
    EXPECT_NE(texts[0].find(L"LIFETIM"), std::wstring::npos) << texts[0];
    EXPECT_NE(texts[1].find(L"LATER"), std::wstring::npos) << texts[1];
}
