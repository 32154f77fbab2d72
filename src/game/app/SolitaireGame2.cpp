// The game object's life: connections, splash pictures, the loading steps
// behind the loading screen, and what the destructor saves.
#include "game/app/SolitaireGame2.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/diagnostics/Logger.h"
#include "engine/core/diagnostics/Measures.h"
#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/XMLKeptFiles.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/sprites/Sprite.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/graphics/textures/TextureParams.h"
#include "engine/gui/core/GUILanguage.h"
#include "engine/gui/core/GUIOpaqueCover.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/render/RenderManager.h"
#include "engine/runtime/Vel3DEngine.h"
#include "engine/sound/SoundCue.h"
#include "engine/sound/OALSound.h"
#include "game/app/GameLanguage.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/minigames/MinispielManager.h"
#include "game/presentation/VelGlobals.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/presentation/table/TableParticles.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/story/StoryManager.h"
#include "game/progress/tutorial/ExtendedTutorial.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/base/TickSource.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace Solitaire {

namespace {

// Reads the file into the node, which is cleared first; a file that cannot
// be read leaves it empty (its reader then keeps its defaults).
// A file that cannot be read at all is named in the log; its reader then
// gets an empty node and keeps what it has.
Vel3D::XMLNode &readInto(Vel3D::XMLNode &node, const wchar_t *file)
{
    node.clear();
    if (!Vel3D::parseXMLNode(node, file))
        Vel3D::reportDataWarning(Vel3D::DataPlace{file, 0, {}}, L"cannot be read; nothing of it is used");
    return node;
}

constexpr std::uint32_t kPublisherSplashMs = 3000;

// While it lives, the window's own look is not drawn (its children are).
class LoadingLookSkip : public sigslot::has_slots<> {
public:
    explicit LoadingLookSkip(Vel3D::GUIWindow &window)
    {
        window.signalBeforeDraw.connect(this, &LoadingLookSkip::skip);
    }
    void skip(Vel3D::GUIWindow &, bool &drawOwn, bool &, bool &) { drawOwn = false; }
};

// The effect list's element of the sprite batcher's effect.
bool isSpriteEffect(const Vel3D::XMLNode &element)
{
    std::wstring name;
    return element.getName() == L"EFFECT" && Vel3D::readText(element, L"NAME", name) && name == L"Sprite";
}

constexpr const wchar_t *kMenusFile = L"data\\GUI\\menus.mnu";
constexpr const wchar_t *kStylesFile = L"data\\Styles.sty";
constexpr const wchar_t *kCatalogueFile = L"data\\Level\\Level.dat";

// The files named by the FILE attribute of a root's children of the given
// names, for parsing ahead; a name that would leave the data folders is left
// to its step, which says so.
void addNamedFiles(const Vel3D::XMLNode &root, std::initializer_list<std::wstring_view> elements,
                   std::vector<std::wstring> &files)
{
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (std::find(elements.begin(), elements.end(), child->getName()) == elements.end())
            continue;
        const Vel3D::XMLAttribute *file = child->getAttribute(L"FILE");
        if (file && Vel3D::isSafeDataName(file->getValue()))
            files.push_back(file->getValue());
    }
}

// The files the loading steps read, parsed on a thread of their own while
// the first step compiles the effects on this one: the first step's own
// (the render passes, the texts, the fonts), the screens' files, then each
// later step's files in the order the steps read them, with the files they
// name: the styles' card sets and backgrounds, the catalogue's text files.
// The files that name others are parsed here for their names (and kept for
// their steps). Each step takes its trees (waiting for them when the thread
// is behind) and hears their warnings as if it had parsed them itself.
void parseLoadingFilesAhead()
{
    std::vector<std::wstring> files{L"data\\GUI\\renderpass.rp", L"data\\texte.lng", L"data\\font.fnt"};
    Vel3D::XMLNode named;
    if (Vel3D::parseXMLNodeAhead(named, kMenusFile))
        addNamedFiles(named, {L"GUI"}, files);
    for (const wchar_t *file : {L"data\\tutorial.tut", L"data\\exttutorial.tut", L"data\\loctutorials.tut",
                                L"data\\menu\\mouse.ani", L"data\\menu\\dot.tex"})
        files.emplace_back(file);
    named.clear();
    if (Vel3D::parseXMLNodeAhead(named, kStylesFile))
        addNamedFiles(named, {L"KARTENSET", L"BACKGROUND"}, files);
    named.clear();
    if (Vel3D::parseXMLNodeAhead(named, kCatalogueFile))
        addNamedFiles(named, {L"TEXT_FILE"}, files);
    for (const wchar_t *file :
         {L"data\\Level\\Partikel.par", L"data\\Partikel.par", L"data\\FlySplines.fsp", StoryManager::kFile,
          L"data\\Games\\minigames.min", L"data\\achivement.acv", L"data\\Sounds\\sounds.snd"})
        files.emplace_back(file);
    Vel3D::parseXMLFilesAhead(files);
}

} // namespace

SolitaireGame2::SolitaireGame2(bool drawOnChange)
    : skipUnchangedFrames(drawOnChange), tableCamera(2.0f, 0.5f), lookAtCamera(std::wstring()),
      tableRenderer(nullptr, &tableCamera), tableInput(Kartenmanager::getInstance())
{
    // 1. The singletons.
    engine = &Vel3D::Vel3DEngine::getInstance();
    device = &Vel3D::D3DInterface::getInstance();
    guiSystem = &Vel3D::GUISystem::getInstance();
    displayModes.modes = device->getDisplayModes();
    menuManager = &Vel3D::GUIMenuManagerN::getInstance();
    tutorialOverlay = &Vel3D::TutorialManager::getInstance();
    cardTable = &Kartenmanager::getInstance();
    miniGames = &MinispielManager::getInstance();
    achievements = &AchivementManager::getInstance();
    profileManager = &ProfileManager::getInstance();

    // 2. The results' count-up.
    results.pointsCounter.exponent = 1.5f;
    results.pointsCounter.running = true;
    results.pointsCounter.speed = 0.33f;
    results.pointsCounter.update(0.0f);

    // 3. The table camera never zooms.
    tableCamera.setBounded(false);
    tableCamera.setMaxZoom(1.0f);
    tableCamera.setMinZoom(1.0f);
    tableCamera.setPanButtons(-2, 1);
    tableCamera.setEdgeScrollMargins(0.1f, 0.1f, 0.1f, 0.0f);
    tableCamera.setEdgeScrollSpeed(D3DXVECTOR2(500.0f, 500.0f));

    // 4. The card table's signals.
    cardTable->signalGameEnd.connect(this, &SolitaireGame2::onGameEnded);
    cardTable->signalTooltip.connect(this, &SolitaireGame2::onCardTooltipChanged);
    cardTable->signalLockState.connect(this, &SolitaireGame2::onLockedCardsFound);
    cardTable->signalUnlocked.connect(this, &SolitaireGame2::onCardsUnlocked);
    cardTable->signalWildcardFound.connect(this, &SolitaireGame2::onWildcardFound);
    cardTable->signalJokerFound.connect(this, &SolitaireGame2::onJokerFound);
    cardTable->signalStarFound.connect(this, &SolitaireGame2::onExtraCardFound);
    cardTable->signalCardToGoal.connect(this, &SolitaireGame2::onGodCardFound);
    cardTable->signalPicked.connect(this, &SolitaireGame2::onCardObjectUsed);
    cardTable->signalCombo.connect(this, &SolitaireGame2::onCombo);
    cardTable->signalNoSpecialPile.connect(this, &SolitaireGame2::onOfferEndGame);
    cardTable->signalSpecialPileEmptied.connect(this, &SolitaireGame2::onPileOfferEndGame);
    cardTable->signalSpecialPileFilled.connect(this, &SolitaireGame2::onWithdrawEndGame);
    cardTable->signalClickMode.connect(this, &SolitaireGame2::onClickModeChanged);

    // 5. No measuring.
    Vel3D::MeasureManager::enabled = false;

    // 6. The frame.
    engine->update.connect(this, &SolitaireGame2::update);
    engine->render.connect(this, &SolitaireGame2::render);
    engine->tick.connect(this, &SolitaireGame2::pollInput);
    engine->setRenderRate(60.0);
    engine->setUpdateRate(60.0);

    // 7. The display mode in use.
    if (const platform::D3DPRESENT_PARAMETERS *present = device->getPresentParams()) {
        for (std::size_t i = 0; i < displayModes.modes.size(); ++i)
            if (displayModes.modes[i].Width == present->BackBufferWidth &&
                displayModes.modes[i].Height == present->BackBufferHeight) {
                displayModes.chosenModeIndex = static_cast<unsigned>(i);
                displayModes.currentModeIndex = static_cast<int>(i);
                break;
            }
    }

    // 8. Device, input, activity and hover.
    device->displayModeDegraded.connect(this, &SolitaireGame2::onDisplayModeDegraded);
    device->modeChangePending.connect(this, &SolitaireGame2::onModeChangePending);
    device->modeChangeConfirmed.connect(this, &SolitaireGame2::onModeChangeConfirmed);
    device->modeChangeSecondsLeft.connect(this, &SolitaireGame2::onModeChangeSecondsLeft);
    Vel3D::InputState &input = Vel3D::DirectInputInterface::getInputState();
    input.keyState.keyPressed.connect(this, &SolitaireGame2::onKeyPressed);
    input.mouseState.buttonDown.connect(this, &SolitaireGame2::onMouseButtonDown);
    input.mouseState.buttonUp.connect(this, &SolitaireGame2::onMouseButtonUp);
    input.mouseState.moved.connect(this, &SolitaireGame2::onMouseMove);
    input.mouseState.doubleClicked.connect(this, &SolitaireGame2::onMouseDoubleClick);
    engine->activeChanged.connect(this, &SolitaireGame2::onAppActiveChanged);
    profileManager->signalProfilesChanged.connect(this, &SolitaireGame2::onProfilesChanged);
    profileManager->signalActiveChanged.connect(this, &SolitaireGame2::onActiveProfileChanged);
    guiSystem->signalHoverWindowChanged.connect(this, &SolitaireGame2::onHoverWindowChanged);

    // 9. The settings object.
    settings = dynamic_cast<VelGlobals *>(engine->getUserGlobals());

    // 10, 11. The effects; "Sprite" makes the engine's own batcher the
    // drawer of the GUI, the splash, the dimmer and the cursors. Without it
    // (no effect file, or no such effect) the device's D3DX drawer draws
    // them, so the screens still show. The loading screen draws with it
    // alone, so it is compiled now and the rest of the list after the first
    // loading frame.
    Vel3D::XMLNode node;
    Vel3D::XMLNode effectList;
    readInto(effectList, L"data\\FX\\effecte.fxf");
    Vel3D::EffectManager::getInstance().loadEffectList(effectList, isSpriteEffect);
    Vel3D::Sprite *sprite = device->getSprites()->getSprite();
    if (Vel3D::Effect *effect = Vel3D::EffectManager::getInstance().findEffect(L"Sprite")) {
        sprite->SetEffect(effect);
        drawer = sprite;
    } else {
        drawer = device->getSprites();
        Vel3D::VelLogger_buff::getInstance().log(0, Vel3D::VelLogger_buff::Warning,
                                                 L"no \"Sprite\" effect: the screens draw with the D3DX drawer");
    }
    Vel3D::GUISystem::setSprite(drawer);
    tableRenderer.setSprite(drawer);
    tableRenderer.setParticles(&PartikelManager::getInstance());

    // 12. The window comes to the front.
    engine->getWindow().show();

    // 13. The splash pictures.
    engine->showSplashImages(L"branding\\", 2000, 0, 0);

    // 14. The publisher's splash.
    if (Vel3D::TextureManager *textures = device->getTextureManager()) {
        textures->loadTextures(readInto(node, L"data\\textures\\publisher.tex"),
                               Vel3D::TextureSizeLimits(1, 0xFFFFFFFFu, true, true));
        if (textures->getTexture(L"PUBLISHER_SPLASH"))
            runPublisherSplash();
    }

    // 15. The keyboard layouts.
    Vel3D::TastaturLayoutManager::getInstance().loadFile(L"tastaturlayout.lay");

    // 16. The render passes follow the rest of the effect list (they name
    // its effects) in the first loading step.
    // 17. The loading screen.
    guiSystem->loadGuiFile(readInto(node, L"data\\GUI\\Loadscreen.gui"));
    loadingScreen = guiSystem->findWindow(L"LoadingScreens");
    if (loadingScreen)
        loadingScreen->addRef();

    // 18. The loading steps.
    if (loadData(effectList))
        loadingComplete = true;
}

void SolitaireGame2::runPublisherSplash()
{
    Vel3D::Texture2D *splash = device->getTextureManager()->getTexture(L"PUBLISHER_SPLASH");
    const std::uint32_t start = platform::getTickCount();
    while (platform::getTickCount() - start < kPublisherSplashMs) {
        platform::MSG msg;
        if (platform::peekMessage(msg, true)) {
            // The splash keeps its time; a quit is remembered, ends the
            // loading at its first step and the main loop before it runs.
            if (msg.message == platform::WM_QUIT && !quitDuringLoading) {
                engine->quit(0);
                quitDuringLoading = true;
            }
            platform::translateMessage(msg);
            platform::dispatchMessage(msg);
            continue;
        }
        platform::Direct3DDevice *d3d = device->getDevice();
        if (!d3d || !device->isDeviceReady())
            continue;
        d3d->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL,
                   platform::D3DCOLOR_ARGB(255, 255, 255, 255), 1.0f, 0);
        d3d->beginScene();
        drawer->Begin(0, nullptr);
        const platform::RECT screen = device->getScreenRect();
        drawer->drawTextureInRect(splash, nullptr, Vel3D::FRect(screen), Vel3D::SDP_SCALE, Vel3D::SDP_SCALE,
                                  platform::D3DCOLOR_ARGB(255, 255, 255, 255));
        drawer->End();
        d3d->endScene();
        d3d->present();
        platform::sleepMs(5);
    }
}

bool SolitaireGame2::loadData(const Vel3D::XMLNode &effectList)
{
    Vel3D::XMLNode node;
    float progress = 0.0f;
    auto step = [&](float value) {
        progress = value;
        return showLoadingProgress(progress, true);
    };
    Vel3D::LanguageManager &languages = engine->getLanguageManager();
    Vel3D::D3DXFontInterface &fonts = Vel3D::D3DXFontInterface::getInstance();

    if (!step(0.1f))
        return false;
    parseLoadingFilesAhead();
    // What waited for the first picture: the effects other than "Sprite",
    // then the render passes.
    Vel3D::EffectManager::getInstance().loadEffectList(
        effectList, [](const Vel3D::XMLNode &element) { return !isSpriteEffect(element); });
    if (Vel3D::RenderManager *passes = engine->getRenderManager())
        passes->load(readInto(node, L"data\\GUI\\renderpass.rp"));
    languages.load(readInto(node, L"data\\texte.lng"));
    const std::wstring startLanguage =
        applyStartLanguage(languages, settings ? settings->getLanguage() : std::wstring(), processEnvironment);
    Vel3D::setGUILanguageManager(&languages);
    // The atlases hold every letter of every language text read so far.
    fonts.setLanguageCharacters(languages.getCharacterSet());
    fonts.loadFonts(std::wstring(L"data\\font.fnt"));

    if (!step(0.15f))
        return false;
    menuManager->loadFile(kMenusFile);

    if (!step(0.4f))
        return false;
    tutorialOverlay->load(readInto(node, L"data\\tutorial.tut"));
    ExtendedTutorialManager::getInstance().load(readInto(node, L"data\\exttutorial.tut"));

    if (!step(0.45f))
        return false;
    SolTutorialManager &userTutorials = SolTutorialManager::getInstance();
    userTutorials.loadUserTutorialFile(L"data\\loctutorials.tut");
    userTutorials.signalShown.connect(this, &SolitaireGame2::onTutorialShown);
    userTutorials.signalClosed.connect(this, &SolitaireGame2::onTutorialHidden);
    userTutorials.signalPosition.connect(this, &SolitaireGame2::onTutorialPositionRequest);
    userTutorials.signalTableArea.connect(this, &SolitaireGame2::onTutorialTableAreaRequest);

    if (!step(0.5f))
        return false;
    Vel3D::TextureManager::getInstance().loadResources(readInto(node, L"data\\menu\\mouse.ani"));

    if (!step(0.55f))
        return false;
    if (Vel3D::TextureManager *textures = device->getTextureManager())
        textures->loadTextures(readInto(node, L"data\\menu\\dot.tex"),
                               Vel3D::TextureSizeLimits(0, 0xFFFFFFFFu, true, true));

    if (!step(0.55f))
        return false;
    // The styles, then the player's saved choice over them; from now on
    // the destructor writes the choice back. Their card sets and
    // backgrounds read their pictures as they load.
    installPictureReaders();
    StyleManager::getInstance().load(readInto(node, kStylesFile));
    if (settings)
        StyleManager::getInstance().load(settings->getSolitaireNode());
    selectLanguageCardSetGroup(startLanguage, settings ? &settings->getSolitaireNode() : nullptr);
    styleLoaded = true;

    if (!step(0.7f))
        return false;
    SolitaireManager::getInstance().setLanguageManager(&languages);
    SolitaireManager::getInstance().load(readInto(node, kCatalogueFile));
    // With the catalogue read, the players' saved games and highscores go
    // to their variants (before it, they would be dropped unread).
    profileManager->setLinks(&catalogueLinks);
    // A variant's start reads its tutorial file into the game's tutorials
    // and shows its pile tutorial through them.
    SolitaireManager::getInstance().setTutorialHooks(
        [](const Vel3D::XMLNode &root) { SolTutorialManager::getInstance().loadUserTutorials(root); },
        [](const std::wstring &name, bool force) { return SolTutorialManager::getInstance().showTutorial(name, force); });

    if (!step(0.75f))
        return false;
    PartikelManager::getInstance().load(readInto(node, L"data\\Level\\Partikel.par"));
    PartikelManager::getInstance().load(readInto(node, L"data\\Partikel.par"));
    setParticleSpawner(&particleSpawner);

    if (!step(0.75f))
        return false;
    FlySpline::loadList(readInto(node, L"data\\FlySplines.fsp"));

    if (!step(0.75f))
        return false;
    StoryManager &story = StoryManager::getInstance();
    story.load(readInto(node, StoryManager::kFile));
    story.musicRequested.connect(this, &SolitaireGame2::onStoryMusicRequested);
    story.musicStopped.connect(this, &SolitaireGame2::onStoryMusicStopped);
    story.standardMusicResumed.connect(this, &SolitaireGame2::onStoryResumeMusic);
    story.standardMusicPaused.connect(this, &SolitaireGame2::onStoryPauseMusic);

    if (!step(0.75f))
        return false;
    miniGames->load(readInto(node, L"data\\Games\\minigames.min"));
    miniGames->finished.connect(this, &SolitaireGame2::onMinigameFinished);
    miniGames->cancelled.connect(this, &SolitaireGame2::onMinigameCancelled);
    miniGames->setupScreens();
    miniGames->shuffle();

    if (!step(0.8f))
        return false;
    AchivementManager::getInstance().load(readInto(node, L"data\\achivement.acv"));

    if (!step(0.825f))
        return false;
    if (Vel3DNew::OALSound *sound = engine->getSound())
        sound->loadDefinition(readInto(node, L"data\\Sounds\\sounds.snd"));
    setupMusic();
    // Later language files add letters; the atlases made from now on hold
    // them too.
    fonts.setLanguageCharacters(languages.getCharacterSet());

    if (!step(0.85f))
        return false;
    loadCursorAnimations();

    if (!step(0.9f))
        return false;
    menuManager->signalMenuChanged.connect(this, &SolitaireGame2::onMenuChanged);
    // The screens' windows (with them the campaign's level windows, which
    // the profiles' campaign records follow).
    setupGui();
    profileManager->signalFileDamaged.connect(this, &SolitaireGame2::onProfileFileDamaged);
    profileManager->load();
    onProfilesChanged();

    if (!step(1.0f))
        return false;
    device->backBufferResized.connect(this, &SolitaireGame2::onBackBufferResized);
    if (platform::Direct3DDevice *d3d = device->getDevice())
        onBackBufferResized(static_cast<unsigned>(d3d->backBufferWidth()),
                            static_cast<unsigned>(d3d->backBufferHeight()));
    SolitaireManager::getInstance().connectFreePlayFrame();
    refreshCampaignWindows();
    engine->getTimer().update();
    engine->getTimer().update();
    playMusic(true);
    return true;
}

bool SolitaireGame2::showLoadingProgress(float &progress, bool draw)
{
    loadingSteps.push_back(progress);
    // Each step's time in the start-up log, numbered (steps may repeat a
    // progress value).
    engine->getStartUpLog().mark(L"step " + std::to_wstring(loadingSteps.size()));
    if (!loadingScreen)
        return !quitDuringLoading;
    if (auto *bar = dynamic_cast<Vel3D::GUIProgressBar *>(loadingScreen->findChild(L"LS_SplashProgress")))
        bar->setProgress(progress);
    bool result = !quitDuringLoading;
    platform::MSG msg;
    while (platform::peekMessage(msg, false)) {
        if (!platform::getMessage(msg)) {
            // The engine is told once: a second quit before its loop runs
            // would let the loop run after all.
            if (!quitDuringLoading)
                engine->quit(0);
            quitDuringLoading = true;
            result = false;
            continue;
        }
        platform::translateMessage(msg);
        platform::dispatchMessage(msg);
    }
    // A step that leaves the bar where it stands would present the picture
    // already on the screen: only the messages are pumped.
    if (draw && !device->isDeviceReady())
        shownLoadingProgress = -1.0f;
    else if (draw && progress != shownLoadingProgress && drawLoadingFrame())
        shownLoadingProgress = progress;
    return result;
}

bool SolitaireGame2::drawLoadingFrame()
{
    if (!loadingScreen)
        return false;
    Vel3D::GUIWindow *splash = loadingScreen->findChild(L"L_SplashScreen");
    platform::Direct3DDevice *d3d = device->getDevice();
    if (!splash || !d3d)
        return false;
    splash->getOptions().VISIBLE = true;
    // Where the splash picture covers the whole screen (at 4:3) the
    // backdrop under it would change no pixel: it is left out, and with it
    // the rasterising of two full-screen layers and the loading of their
    // pictures.
    std::optional<LoadingLookSkip> hiddenBackdrop;
    if (Vel3D::ownLookHidden(*splash))
        hiddenBackdrop.emplace(*splash);
    const auto draw = [&] {
        d3d->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, platform::D3DCOLOR_ARGB(255, 128, 128, 128),
                   1.0f, 0);
        d3d->beginScene();
        splash->render(true);
        d3d->endScene();
        d3d->present();
    };
    if (skipUnchangedFrames) {
        // Worked out without drawing first: from one step to the next only
        // the bar grows, so the frame is drawn again inside the rectangle
        // that holds the change, and only that part goes to the window.
        d3d->beginFrameDigest(true);
        draw();
        if (!d3d->endFrameDigest()) {
            platform::RECT changed{};
            const bool inPlace = d3d->changedArea(changed);
            d3d->beginFrameDigest(false);
            d3d->setFrameClip(inPlace ? &changed : nullptr);
            draw();
            d3d->setFrameClip(nullptr);
        }
    } else {
        draw();
    }
    // The first loading frame is the program's first picture.
    engine->getStartUpLog().notePresent();
    splash->getOptions().VISIBLE = false;
    return true;
}

void SolitaireGame2::setupMusic()
{
    Vel3DNew::OALSound *sound = engine->getSound();
    if (!sound)
        return;
    for (int i = 0; i < GameMusic::FADES; ++i)
        music.variables[i] = sound->getGlobalVariable(GameMusic::kVariables[i]);
    music.crossfade = music.variables[GameMusic::INGAME] && music.variables[GameMusic::SELECTION] &&
                      music.variables[GameMusic::MENU] && music.variables[GameMusic::STANDARD];
    if (music.crossfade) {
        for (int i = GameMusic::INGAME; i <= GameMusic::STANDARD; ++i) {
            music.variables[i]->setValue(0.0f);
            music.fades[i].running = true;
        }
        if (Vel3DNew::OALWavebank *bank = sound->getWavebank(L"Soundbank_Music")) {
            music.menuCue = bank->createCue(L"MENU", true);
            music.ingameCue = bank->createCue(L"INGAME", true);
            music.selectionCue = bank->createCue(L"AUSWAHL", true);
        }
    }
    if (music.variables[GameMusic::STORY]) {
        music.variables[GameMusic::STORY]->setValue(0.0f);
        music.fades[GameMusic::STORY].running = true;
    }
}

void SolitaireGame2::loadCursorAnimations()
{
    static constexpr const wchar_t *kNames[kCursorSlots] = {
        L"PFEIL_LT",      L"PFEIL_CT",      L"PFEIL_RT",      L"PFEIL_LC",      L"PFEIL_CC",      L"PFEIL_RC",
        L"PFEIL_LB",      L"PFEIL_CB",      L"PFEIL_RB",      L"MOUSE_CURSOR1", L"MOUSE_CURSOR2", L"MOUSE_CURSOR3",
        L"MOUSE_CURSOR4", L"MOUSE_GOD0",    L"MOUSE_GOD1",    L"MOUSE_GOD2",    L"MOUSE_GOD3"};
    for (std::size_t i = 0; i < kCursorSlots; ++i)
        cursorAnimations[i] = Vel3D::TextureManager::getInstance().findAnimation(kNames[i]);
}

SolitaireGame2::~SolitaireGame2()
{
    // 1. The profiles are written only after a whole load, so a half-read
    // list never replaces "profile.prf".
    if (loadingComplete)
        profileManager->save();
    // 2. The style choice goes back into the settings' SOLITAIRE node only
    // when the style step read it: a quit before it keeps the player's
    // saved choice.
    if (styleLoaded && settings) {
        Vel3D::XMLNode &choice = settings->getSolitaireNode();
        choice = Vel3D::XMLNode(L"SOLITAIRE");
        StyleManager::getInstance().save(choice);
    }
    // The card table and the profiles no longer reach this object's parts.
    setParticleSpawner(nullptr);
    if (profileManager)
        profileManager->setLinks(nullptr);
    SolitaireManager::getInstance().setTutorialHooks(nullptr, nullptr);
    // 3. What the object holds.
    if (screens.pendingProfile)
        screens.pendingProfile->release();
    screens.pendingProfile = nullptr;
    for (Vel3D::GUIWindow *entry : screens.profileEntries)
        entry->release();
    screens.profileEntries.clear();
    if (loadingScreen)
        loadingScreen->release();
    loadingScreen = nullptr;
    endAchievementParticles();
    if (popups.achievementEmitter)
        popups.achievementEmitter->release();
    popups.achievementEmitter = nullptr;
    // 4, 5. The music.
    for (Vel3DNew::ISoundCue **cue :
         {&music.musicCue, &music.storyCue, &music.ingameCue, &music.menuCue, &music.selectionCue}) {
        if (*cue) {
            (*cue)->stop();
            (*cue)->release();
            *cue = nullptr;
        }
    }
    // The particle effects this game loaded and started end with it: a
    // game made later in the process starts from its own files, not from
    // templates or running effects left behind.
    PartikelManager::getInstance().clear();
    // 7. The slot base disconnects every signal.
}

} // namespace Solitaire
