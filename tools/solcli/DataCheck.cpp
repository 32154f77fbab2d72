/*
 * Reads data files with the engine's own readers and collects what they complain about.
 * checkDataFiles loads the table styles, passes each file that is no screen to checkDataFile and
 * keeps the screens for one batch at the end. checkDataFile picks a check by extension and joins
 * two sources: the warnings that readers put in the log, and the lines a check returns as its own
 * verdict. The readers fill singletons, so the checks clear them around their use, or one file's
 * data would leak into the next check. The style manager is the exception and stays loaded between
 * files.
 */
#include "DataCheck.h"

#include "FileKinds.h"
#include "PlainLooks.h"
#include "ScreenCheck.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/RenderManager.h"
#include "engine/sound/OALSound.h"
#include "game/cardtable/definition/GameDefinitionCheck.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/minigames/MinispielManager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/style/Background.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/story/StoryManager.h"
#include "platform/base/Utf.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace solcli {

namespace {

constexpr const wchar_t *kStylesFile = L"data\\Styles.sty";

// The styles file the tables are read with, without its pictures; plain
// looks when it cannot be read (false then).
bool loadTableStyles()
{
    // The reset comes first so that looks of an earlier styles file cannot survive, also when the
    // parse fails and the plain looks take over.
    Solitaire::StyleManager::resetInstance();
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, kStylesFile)) {
        loadPlainLooks();
        return false;
    }
    Solitaire::StyleManager::getInstance().load(root);
    return true;
}

// This check borrows the style manager the other checks depend on. It loads the named file with
// the picture readers installed, takes its verdict, then removes the readers and loads the table
// styles again. Without that last part, game definitions checked afterwards would meet the looks
// of this file.
std::vector<std::wstring> checkStylesFile(const std::wstring &name)
{
    // It reads clean with every card set and background it names, and
    // leaves a card set and a background with a picture current.
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, name))
        return {name + L": cannot be read"};
    Solitaire::StyleManager::resetInstance();
    Solitaire::installPictureReaders();
    Solitaire::StyleManager &styles = Solitaire::StyleManager::getInstance();
    styles.load(root);
    // The verdict is taken now because loadTableStyles resets the manager that holds these
    // objects. The background itself is tested before its texture is asked for.
    const bool complete = styles.getKartenset() && styles.getBackground() && styles.getBackground()->getTexture();
    Solitaire::StyleManager::setKartensetReader(nullptr);
    Solitaire::StyleManager::setBackgroundReader(nullptr);
    // Warnings of the styles file can come up a second time here. checkDataFiles drops such
    // repeats.
    loadTableStyles();
    if (!complete)
        return {name + L": no card set or background with a picture is current"};
    return {};
}

std::vector<std::wstring> checkCardSet(const std::wstring &name)
{
    // It reads clean and fills every named slot of its table.
    Solitaire::Kartenset *set = Solitaire::loadKartensetFile(name);
    // Slots without a name are passed over, and the gaps are counted into one line: three empty
    // named slots give "3 pictures of the card set are missing".
    int missing = 0;
    for (int slot = 0; slot < Solitaire::Kartenset::SLOT_COUNT; ++slot)
        if (!Solitaire::Kartenset::slotName(slot).empty() && !set->getSlotTexture(slot))
            ++missing;
    // The set is let go before the verdict is returned, so both ways out are covered by this one
    // call.
    set->release();
    if (missing != 0)
        return {name + L": " + std::to_wstring(missing) + L" pictures of the card set are missing"};
    return {};
}

std::vector<std::wstring> checkBackground(const std::wstring &name)
{
    Solitaire::Background *background = Solitaire::loadBackgroundFile(name);
    // The count is copied out before release, since the background must not be touched after it. A
    // background with no picture list counts as 0.
    const std::size_t pictures = background->getPictures() ? background->getPictures()->count() : 0;
    background->release();
    if (pictures == 0)
        return {name + L": a background without pictures"};
    return {};
}

std::vector<std::wstring> checkFlights(const Vel3D::XMLNode &root, const std::wstring &name)
{
    // Each path has segments with control points.
    Solitaire::FlySpline::resetList();
    Solitaire::FlySpline::loadList(root);
    const auto &list = Solitaire::FlySpline::getList();
    // The test for an empty list is needed because all_of is true for an empty range, and a file
    // without flights would pass. Testing segments for emptiness first guards the access to
    // segments[0].
    const bool complete = !list.empty() && std::all_of(list.begin(), list.end(), [](const Solitaire::FlySpline *f) {
        return !f->segments.empty() && !f->segments[0].points.empty();
    });
    // The list is shared by the whole program, so it is emptied once the verdict is stored. After
    // this the pointers in it must not be used.
    Solitaire::FlySpline::resetList();
    if (!complete)
        return {name + L": a flight without paths"};
    return {};
}

std::vector<std::wstring> checkSounds(const Vel3D::XMLNode &root, const std::wstring &name)
{
    // The sound system reads it, with every file it names.
    Vel3DNew::OALSound::destroyInstance();
    // Starts from a fresh instance, since the old one was just destroyed. The loopback output has
    // to be asked for before init, and the definition is not read at all when init fails.
    Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
    sound.useLoopbackOutput(true);
    const bool loaded = sound.init(Vel3DNew::SoundInitParams()) && sound.loadDefinition(root);
    Vel3DNew::OALSound::destroyInstance();
    if (!loaded)
        return {name + L": the sound system cannot load it"};
    return {};
}

// The kinds read from a tree.
std::vector<std::wstring> checkTree(const std::wstring &name, const std::wstring &extension)
{
    // One parse serves all the kinds below, and each branch hands the tree to the reader of its
    // kind. Most branches return nothing of their own, because their findings reach the log that
    // checkDataFile holds.
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, name))
        return {name + L": cannot be read"};
    if (extension == L".dat") {
        // The manager is given the address of this local object, so it is destroyed inside the
        // branch while the object still exists.
        Vel3D::LanguageManager languages;
        Solitaire::SolitaireManager &manager = Solitaire::SolitaireManager::getInstance();
        manager.setLanguageManager(&languages);
        manager.load(root);
        Solitaire::SolitaireManager::destroyInstance();
        Vel3D::D3DInterface::destroyInstance();
    } else if (extension == L".rp") {
        // The render manager is a temporary that dies at the end of this statement, before the
        // device singleton is destroyed on the next line.
        Vel3D::RenderManager(-1, -1).load(root);
        Vel3D::D3DInterface::destroyInstance();
    } else if (extension == L".par") {
        Solitaire::PartikelManager::getInstance().load(root);
        Solitaire::PartikelManager::destroyInstance();
    } else if (extension == L".str") {
        // The story, with the animations it loads (what it names elsewhere
        // is checked in the story's tests).
        Solitaire::StoryManager::getInstance().load(root);
        // Whether there are parts is noted before the manager that owns them goes. Testing after
        // destroyInstance would create a new, empty manager.
        const bool parts = !Solitaire::StoryManager::getInstance().getParts().empty();
        Solitaire::StoryManager::destroyInstance();
        if (!parts)
            return {name + L": no story parts"};
    } else if (extension == L".acv") {
        Solitaire::AchivementManager::getInstance().load(root);
        Solitaire::AchivementManager::resetInstance();
    } else if (extension == L".lng") {
        Vel3D::LanguageManager texts;
        texts.load(root);
        if (texts.getLanguageCount() == 0)
            return {name + L": no texts"};
    } else if (extension == L".min") {
        // Cleared before loading as well as after, so minigames registered earlier cannot mix with
        // those of this file.
        Solitaire::MinispielManager::resetInstance();
        Solitaire::MinispielManager::getInstance().load(root);
        Solitaire::MinispielManager::resetInstance();
    } else if (extension == L".fsp") {
        return checkFlights(root, name);
    } else if (extension == L".snd") {
        return checkSounds(root, name);
    }
    // ".fxf" and ".ani" read clean here; the effects and animations load in
    // the graphics tests.
    return {};
}

} // namespace

std::vector<std::wstring> listDataFiles()
{
    // Names are gathered as UTF-8 with forward slashes and converted after sorting. The order
    // follows from that: "a/b" comes before "aB" because '/' is below 'B', while '\' would be
    // above it.
    std::vector<std::string> found;
    // Errors go into this variable and throw no exception. The first one ends the walk, and the
    // names found so far are still returned.
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(".", error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        const std::filesystem::path relative = entry->path().lexically_relative(".");
        // The first component decides, so "logs" directly below the working folder is skipped
        // while "data/logs" is still walked.
        const std::filesystem::path top = *relative.begin();
        if (entry->is_directory() && (top == "logs" || top == "FXCache")) {
            // Stops the descent into this folder. The continue still passes through the loop's
            // increment, which moves on to the next sibling.
            entry.disable_recursion_pending();
            continue;
        }
        if (entry->is_regular_file())
            found.push_back(relative.generic_string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::wstring> names;
    for (const std::string &file : found) {
        std::wstring name = platform::utf8ToUtf16(file);
        std::replace(name.begin(), name.end(), L'/', L'\\');
        names.push_back(name);
    }
    return names;
}

std::vector<std::wstring> checkDataFile(const std::wstring &name)
{
    const std::wstring extension = extensionOf(name);
    // The log has to exist before a reader runs, as it is what gathers their warnings for the end
    // of the function.
    Vel3D::DataWarningLog log;
    std::vector<std::wstring> problems;
    if (extension == L".def") {
        // The definition check returns its warnings itself, so the log is not consulted on this
        // path.
        return Solitaire::checkGameDefinitionFile(name);
    } else if (isMediaKind(extension)) {
        problems = checkMediaFile(name, extension);
    } else if (extension == L".sty") {
        problems = checkStylesFile(name);
    } else if (extension == L".kst") {
        problems = checkCardSet(name);
    } else if (extension == L".bg") {
        problems = checkBackground(name);
    } else if (extension == L".lay") {
        // The layout manager is destroyed on both sides of the load, so the file is read into an
        // empty one and leaves nothing behind.
        Vel3D::TastaturLayoutManager::destroyInstance();
        if (!Vel3D::TastaturLayoutManager::getInstance().loadFile(name))
            problems.push_back(name + L": cannot be read");
        Vel3D::TastaturLayoutManager::destroyInstance();
    } else if (extension == L".dat" || extension == L".rp" || extension == L".par" || extension == L".str" ||
               extension == L".acv" || extension == L".lng" || extension == L".fsp" || extension == L".snd" ||
               extension == L".fxf" || extension == L".ani" || extension == L".min") {
        // A kind read from a tree needs its extension in the condition above and, if it has a
        // reader, a branch in checkTree. With the condition alone it is merely parsed.
        problems = checkTree(name, extension);
    } else {
        return {name + L": no check for this kind of file"};
    }
    // The readers' warnings come first and the check's own verdict after them, so the details
    // stand above the conclusion.
    std::vector<std::wstring> texts = log.texts();
    texts.insert(texts.end(), problems.begin(), problems.end());
    return texts;
}

DataCheckResult checkDataFiles(const std::vector<std::wstring> &names)
{
    DataCheckResult result;
    // The set answers whether a text was seen, and the vector keeps the order of first appearance.
    // A warning that two files cause alike is thus listed once, at the earlier place.
    std::set<std::wstring> seen;
    const auto add = [&](const std::vector<std::wstring> &warnings) {
        for (const std::wstring &warning : warnings)
            if (seen.insert(warning).second)
                result.warnings.push_back(warning);
    };
    {
        // The block ends this log before checkDataFile opens its own, so the warnings of the
        // styles file are collected apart from those of the first file.
        Vel3D::DataWarningLog log;
        result.plainLooks = !loadTableStyles();
        add(log.texts());
    }
    std::vector<std::wstring> screens;
    for (const std::wstring &name : names) {
        if (isScreenFile(name))
            screens.push_back(name);
        else
            add(checkDataFile(name));
    }
    // Their results pass through the same filter, so a warning already given by another file is
    // not repeated. With no screens in the list the screen check is not started.
    if (!screens.empty())
        add(checkScreenFiles(screens));
    return result;
}

} // namespace solcli
