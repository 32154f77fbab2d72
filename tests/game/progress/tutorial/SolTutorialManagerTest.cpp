// The game's tutorials over a headless overlay: the queue, the profile's
// bookkeeping, the way back through the menu history, clicks that page on,
// the pile tutorials' reading, arrows and texts.
#include "game/progress/tutorial/SolTutorialFixture.h"

using namespace tuttest;

namespace {

// Follows the queue from the first request to the empty end. Requests made while A shows return
// true and wait, and each closeTutorial brings up the next one in the order asked.
TEST_F(SolTutorialTest, RequestsWhileOneShowsAreShownInTurnAndTheMenusReturn)
{
    loadPileTutorials();
    // OPTIONS rather than the starting MAIN, so the last menu check proves a return to the menu
    // that was open before and not merely to the default.
    menus().activateMenu(L"OPTIONS", 0.0);
    ASSERT_TRUE(manager().showTutorial(L"A"));
    EXPECT_EQ(activeMenu(), L"TUTORIALMENU");
    EXPECT_TRUE(manager().showTutorial(L"B")) << "queued";
    EXPECT_TRUE(manager().showTutorial(L"C")) << "queued";
    EXPECT_EQ(manager().getQueue().size(), 2u);
    // A was marked as seen when it was shown, so an unforced request for it is refused and the
    // queue keeps its two entries.
    EXPECT_FALSE(manager().showTutorial(L"A")) << "seen meanwhile: not queued";
    EXPECT_EQ(manager().getQueue().size(), 2u);
    EXPECT_EQ(shownName(), L"A");

    manager().closeTutorial();
    EXPECT_EQ(shownName(), L"B");
    EXPECT_TRUE(manager().isShowing());
    EXPECT_EQ(m_counter.closed, 0) << "a queued tutorial follows";
    manager().closeTutorial();
    EXPECT_EQ(shownName(), L"C");
    manager().closeTutorial();
    EXPECT_EQ(shownName(), L"-");
    EXPECT_FALSE(manager().isShowing());
    EXPECT_EQ(m_counter.shown, 3);
    EXPECT_EQ(m_counter.closed, 1);
    EXPECT_EQ(activeMenu(), L"OPTIONS") << "back over every tutorial-menu entry";
    EXPECT_TRUE(m_profil->hasSeenTutorial(L"A") && m_profil->hasSeenTutorial(L"B") && m_profil->hasSeenTutorial(L"C"));
}

// Whether a queued tutorial is still due is decided when its turn comes. One close therefore
// passes over B and NoStrip and ends at C, and signalClosed does not fire in between.
TEST_F(SolTutorialTest, QueuedTutorialsNoLongerDueAreDroppedAndTheNextTried)
{
    ASSERT_TRUE(manager().showTutorial(L"A"));
    ASSERT_TRUE(manager().showTutorial(L"B"));
    // Accepted although no such strip exists, because A is showing and the name only goes into the
    // queue. With nothing showing, the same request returns false.
    ASSERT_TRUE(manager().showTutorial(L"NoStrip"));
    ASSERT_TRUE(manager().showTutorial(L"C"));
    m_profil->markTutorialSeen(L"B");
    manager().closeTutorial();
    EXPECT_EQ(shownName(), L"C") << "B was seen, NoStrip has no strip";
    EXPECT_TRUE(manager().getQueue().empty());
    EXPECT_TRUE(m_profil->hasSeenTutorial(L"NoStrip")) << "a name without a strip counts as seen";
    EXPECT_EQ(m_counter.closed, 0);
}

// The steps build on each other. Each tutorial that does show is closed before the next request,
// since a request made while one shows could be queued and return true for the wrong reason.
TEST_F(SolTutorialTest, WhatIsNotShown)
{
    EXPECT_FALSE(manager().showTutorial(L"NoStrip"));
    EXPECT_TRUE(m_profil->hasSeenTutorial(L"NoStrip"));
    EXPECT_FALSE(manager().isShowing());
    // NoStrip is already recorded as seen, so only a forced request gets as far as the missing
    // strip.
    EXPECT_FALSE(manager().showTutorial(L"NoStrip", true)) << "forced, still no strip";

    ASSERT_TRUE(manager().showTutorial(L"A", true));
    EXPECT_FALSE(m_profil->hasSeenTutorial(L"A")) << "forced tutorials are not recorded";
    manager().closeTutorial();

    // Stays off for m_profil until the end of the test. C can show later only because it is asked
    // for under another profile.
    m_profil->setShowTutorials(false);
    EXPECT_FALSE(manager().showTutorial(L"B")) << "tutorials switched off";
    EXPECT_TRUE(manager().showTutorial(L"B", true));
    manager().closeTutorial();

    Solitaire::ProfileManager::getInstance().setActiveProfil(nullptr);
    EXPECT_FALSE(manager().showTutorial(L"C", true)) << "no profile, nothing shows";
    auto *creating = new Solitaire::Profil(L"New");
    manager().setProfil(creating);
    // Drops the test's own reference. The lines below still use the profile and so rely on the
    // reference the manager took in setProfil.
    creating->release();
    EXPECT_EQ(manager().getProfil(), creating);
    EXPECT_TRUE(manager().showTutorial(L"C"));
    EXPECT_TRUE(creating->hasSeenTutorial(L"C")) << "recorded for the profile being made";
    // After this the test must not touch creating any more, since the manager may have held the
    // last reference. No profile is active either, so getProfil has none to give.
    manager().setProfil(nullptr);
    EXPECT_EQ(manager().getProfil(), nullptr);
}

// The result of onClick says whether the click is on a listed next button, not whether a page was
// turned. Buttons are matched by user id against NEXT_ON_CLICK, not by window name.
TEST_F(SolTutorialTest, ClicksOnTheNextWindowPageOnAndCloseAfterTheLastPage)
{
    loadPileTutorials();
    auto *next = new Vel3D::GUIWindow(L"NextButton");
    next->setUserId(L"T_WEITER");
    auto *other = new Vel3D::GUIWindow(L"Other");
    other->setUserId(L"SOMETHING");

    EXPECT_FALSE(manager().onClick(*other));
    EXPECT_TRUE(manager().onClick(*next)) << "listed, nothing showing";
    EXPECT_FALSE(manager().isShowing());

    ASSERT_TRUE(manager().showTutorial(L"Two"));
    Vel3D::TutorialStrip *two = manager().getShownStrip();
    EXPECT_FALSE(manager().onClick(*other));
    EXPECT_EQ(two->getCurrentIndex(), 0u) << "an unlisted click changes nothing";
    EXPECT_TRUE(manager().onClick(*next));
    EXPECT_EQ(two->getCurrentIndex(), 1u);
    EXPECT_TRUE(manager().isShowing());
    // Two has two pages: the first click went from index 0 to 1, so this one runs past the end.
    EXPECT_TRUE(manager().onClick(*next));
    EXPECT_FALSE(manager().isShowing()) << "past the last page the tutorial closes";
    EXPECT_EQ(m_counter.closed, 1);
    EXPECT_EQ(activeMenu(), L"MAIN");
    next->release();
    other->release();
}

// A frame's next button still under the pointer as its tutorial gives way
// to a page that shows a window of its own (the story picture) must not
// page that one on: the player would lose a part they never saw.
TEST_F(SolTutorialTest, ANextButtonPagesOnlyThePageItBelongsTo)
{
    loadPileTutorials();
    Vel3D::GUISystem &gui = Vel3D::GUISystem::getInstance();
    auto *frame = new Vel3D::GUIWindow(L"Frame");
    auto *next = new Vel3D::GUIWindow(L"FrameNext");
    next->setUserId(L"T_WEITER");
    // Being a child of Frame is what ties the button to the page Framed1, whose GUIWINDOW is
    // Frame. Picture, the window of Story1, has no such button.
    frame->addChild(next, true, true);
    gui.addWindow(frame);
    gui.addWindow(new Vel3D::GUIWindow(L"Picture"));

    menus().activateMenu(L"OPTIONS", 0.0);
    ASSERT_TRUE(manager().showTutorial(L"Framed"));
    // Forcing does not interrupt the tutorial that is showing; Story waits in the queue like any
    // other.
    ASSERT_TRUE(manager().showTutorial(L"Story", true));
    EXPECT_TRUE(manager().pagesOnWith(*next));
    // Framed has a single page, so one click closes it and brings up Story while the same button
    // could still be clicked.
    EXPECT_TRUE(manager().onClick(*next));
    EXPECT_EQ(shownName(), L"Story") << "the frame's own page closed, the queued one shows";

    EXPECT_FALSE(manager().pagesOnWith(*next));
    EXPECT_TRUE(manager().onClick(*next)) << "the click is the tutorial's, and does nothing";
    EXPECT_EQ(shownName(), L"Story");
    // Story too has only one page. Had the click counted, the tutorial would have closed and left
    // OPTIONS active.
    EXPECT_EQ(manager().getShownStrip()->getCurrentIndex(), 0u);
    EXPECT_EQ(activeMenu(), L"TUTORIALMENU");
    EXPECT_EQ(m_counter.closed, 0);

    manager().closeTutorial();
    EXPECT_EQ(activeMenu(), L"OPTIONS");
}

// USER_COORDS in kPileTutorials names strip Two, page First and point Here, so the coordinates of
// the request replace that point's own offset of (2, 2).
TEST_F(SolTutorialTest, APositionedRequestMovesTheNamedPoint)
{
    loadPileTutorials();
    ASSERT_TRUE(manager().showTutorial(L"Two", false, true, 321.0f, 123.0f));
    const Vel3D::TutPoint *here = manager().getShownStrip()->findPage(L"First")->findTutPoint(L"Here");
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(here->offset.x, 321.0f);
    EXPECT_EQ(here->offset.y, 123.0f);
}

TEST_F(SolTutorialTest, PileTutorialsAreReadOnceAndPointAtEveryPileOfTheirType)
{
    loadText(kTable);
    // Created before the two reads so that it catches warnings from both; reading the file again
    // must be silent as well.
    Vel3D::DataWarningLog warnings;
    loadPileTutorials();
    loadPileTutorials();
    EXPECT_TRUE(warnings.empty()) << narrow(warnings.texts().empty() ? L"" : warnings.texts()[0]);
    ASSERT_EQ(manager().getUserTutorials().size(), 1u) << "a file read again adds no tutorial";
    EXPECT_EQ(manager().getNextOnClick(), (std::vector<std::wstring>{L"T_WEITER", L"T_OTHER"}));
    EXPECT_EQ(manager().getUserCoords().size(), 1u);
    EXPECT_EQ(manager().getTutorialMenu(), L"TUTORIALMENU");

    ASSERT_TRUE(manager().showTutorial(L"PILES"));
    const Vel3D::TutorialStrip *strip = manager().getShownStrip();
    ASSERT_EQ(strip->getPages().size(), 2u);
    struct Case {
        const wchar_t *page;
        std::vector<const wchar_t *> piles;
    };
    // Piles are listed in the order they have in kTable, because the arrow at index i is compared
    // with the pile at index i.
    const Case cases[] = {{L"Tableau", {L"T1", L"T2"}}, {L"Goal", {L"Z1"}}};
    for (const Case &c : cases) {
        const Vel3D::TutorialPage *page = strip->findPage(c.page);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->getTutPoints().size(), c.piles.size()) << narrow(c.page);
        for (std::size_t i = 0; i < c.piles.size(); ++i) {
            D3DXVECTOR2 expected = table().findPile(c.piles[i])->getPosition();
            m_counter.toScreen(expected);
            const auto &[start, goal] = page->getTutPoints()[i];
            EXPECT_EQ(goal->offset.x, expected.x) << narrow(c.piles[i]);
            EXPECT_EQ(goal->offset.y, expected.y) << narrow(c.piles[i]);
            // 500 comes from the ArrowStart template. Only the goal end is moved to the pile.
            EXPECT_EQ(start->offset.x, 500.0f) << "the start is a plain copy";
        }
    }
    // PILES is now seen and still showing, so the request has to be forced and is queued. The
    // first close shows it again and places its arrows a second time; the second close ends it.
    manager().showTutorial(L"PILES", true);
    manager().closeTutorial();
    manager().closeTutorial();
    // The strip is read after it has closed. Arrows added on top of the old ones would make four
    // here.
    EXPECT_EQ(strip->findPage(L"Tableau")->getTutPoints().size(), 2u) << "placed again, not added to";
}

// With true the SHORT lines are left out, with false they are included. Each text ends in a line
// break and each page adds another, while T_FIVE adds nothing, not even an empty line.
TEST_F(SolTutorialTest, TextsFollowTheirUseModeAndParts)
{
    loadPileTutorials();
    EXPECT_EQ(manager().getUserTutorialText(L"PILES", true), L"Tableau takes one lower, any.\n\nGoal x %d\n\n")
        << "the help line is short only; five parts give nothing; a pattern without its number prints what it can";
    EXPECT_EQ(manager().getUserTutorialText(L"PILES", false),
              L"Tableau takes one lower, any.\nHelp line\n\nGoal x %d\n\n");
    EXPECT_EQ(manager().getUserTutorialText(L"NONE", false), L"");

    SolTutorialManager::UserTutorialPage *tableau = manager().findUserTutorial(L"PILES")->pages[0];
    std::wstring text = L"old";
    bool useTextId = true;
    // Raises the overlay page's signal directly. Text and flag start as "old" and true, so the
    // checks show that the handler replaced both.
    tableau->overlayPage->signalPrepareText(*tableau->overlayPage, L"", text, useTextId);
    EXPECT_EQ(text, L"Tableau takes one lower, any.\n\n") << "the short-only text leaves an empty line";
    EXPECT_FALSE(useTextId);

    struct Case {
        const wchar_t *words;
        std::uint32_t mode;
    };
    // The words are combined as bits, SHORT 1 and LONG 2, with ALL setting both. NONE adds no bit
    // and takes none away, so "ALL NONE" stays 3.
    const Case modes[] = {{L"ALL", 3}, {L"SHORT", 1}, {L"LONG", 2}, {L"SHORT LONG", 3}, {L"", 0}, {L"NONE", 0},
                          {L"ALL NONE", 3}};
    for (const Case &c : modes)
        EXPECT_EQ(Solitaire::parseTutorialUseMode(c.words), c.mode) << narrow(c.words);
}

} // namespace
