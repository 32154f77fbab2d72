// The command line and the configuration file "config.cfg".
#include "engine/runtime/Vel3DEngine.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/diagnostics/Logger.h"
#include "engine/core/file/File.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/runtime/UserGlobals.h"
#include "platform/base/Utf.h"
#include "platform/window/Shell.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace Vel3D {

namespace {

std::string trimBlanks(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The options of a command line: each starts at a '-' at the beginning or
// after a blank and runs to the next such '-', so values may hold '-'.
std::vector<std::string> splitOptions(const std::string &line)
{
    std::vector<std::string> options;
    std::size_t start = std::string::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '-' && (i == 0 || line[i - 1] == ' ')) {
            if (start != std::string::npos)
                options.push_back(line.substr(start, i - start));
            start = i;
        }
    }
    if (start != std::string::npos)
        options.push_back(line.substr(start));
    return options;
}

// The text ends with the closing tag of its root element (what a complete
// write leaves); a cut-off file does not.
bool endsWithRootClose(const std::wstring &text, const std::wstring &rootName)
{
    const std::size_t last = text.find_last_not_of(L" \t\r\n");
    if (last == std::wstring::npos)
        return false;
    const std::wstring close = L"</" + rootName + L">";
    return last + 1 >= close.size() && text.compare(last + 1 - close.size(), close.size(), close) == 0;
}

// Reports what the block read holds that the block written from the
// defaults does not: every key a reader of "config.cfg" knows, its writer
// writes. An element written empty holds what another reader checks (the
// settings' API_PARAMS, the styles' SOLITAIRE), so its inside is left to it.
void reportUnknownKeys(const XMLNode &read, const XMLNode &written)
{
    for (const XMLAttribute *attribute : read.getAttributes())
        if (!written.getAttribute(attribute->getName()))
            reportDataWarning(read.getPlace(attribute->getLine()), L"unknown attribute " + attribute->getName());
    for (const XMLNode *child : read.getChildren()) {
        const XMLNode *known = written.getChild(child->getName());
        if (!known)
            reportDataWarning(child->getPlace(), L"unknown element " + child->getName());
        else if (!known->isEmpty())
            reportUnknownKeys(*child, *known);
    }
}

} // namespace

bool Vel3DEngine::parseCommandLine(const std::string &commandLine)
{
    if (m_initialised)
        return false;
    VelLogger_buff &logger = VelLogger_buff::getInstance();
    logger.setPriority(200, VelLogger_buff::ErrorMask | VelLogger_buff::WarningMask | VelLogger_buff::InfoMask);
    bool showVideo = true, showConsole = false, showConsoleFirst = false, debug = false;
    instancingSwitch() = false;
    const char *verboseVariable = std::getenv("SOL_VERBOSE");
    bool verbose = verboseVariable && *verboseVariable && std::string_view(verboseVariable) != "0";

    for (std::string option : splitOptions(commandLine)) {
        const std::size_t keyStart = option.find_first_not_of("- ");
        if (keyStart == std::string::npos)
            continue;
        option.erase(0, keyStart);
        const std::size_t blank = option.find(' ', 1);
        if (trimBlanks(option) == "VERBOSE") {
            verbose = true; // the one option that needs no value
            continue;
        }
        if (blank == std::string::npos)
            continue; // every other option needs a value
        const std::string key = option.substr(0, blank);
        const std::string value = trimBlanks(option.substr(blank + 1));
        const int number = textToInt(value);
        if (key == "LOG_MISC")
            logger.setPriority(number, VelLogger_buff::InfoMask);
        else if (key == "LOG_WARNING")
            logger.setPriority(number, VelLogger_buff::WarningMask);
        else if (key == "LOG_ERROR")
            logger.setPriority(number, VelLogger_buff::ErrorMask);
        else if (key == "SHOW_CONSOLE")
            showConsole = number != 0;
        else if (key == "ENABLE_INGAME_CONSOLE")
            m_inGameConsoleEnabled = number != 0;
        else if (key == "SHOW_CONSOLE_FIRST")
            showConsoleFirst = number != 0;
        else if (key == "SHOW_VIDEO")
            showVideo = number != 0;
        else if (key == "DEBUG")
            debug = number != 0;
        else if (key == "VERBOSE")
            verbose = number != 0;
        else if (key == "INSTANCING")
            instancingSwitch() = number != 0;
        else if (key == "SEARCHPATH")
            addSearchFolder(platform::utf8ToUtf16(value));
        else if (key == "APPPATH")
            m_appInfo->setSaveFolder(platform::utf8ToUtf16(value));
        else if (key == "APPTITLE")
            m_window.setTitle(platform::utf8ToUtf16(value), true);
        // VISUAL_DEBUGGER is read and has no effect; other keys are ignored.
    }
    m_params.showVideo = showVideo;
    m_showConsole = showConsole;
    m_showConsoleFirst = showConsoleFirst;
    m_debug = debug;
    m_startUpLog.setTold(verbose);
    return true;
}

bool Vel3DEngine::loadConfig(const std::wstring &path)
{
    File file;
    if (!file.open(path))
        return false;
    std::wstring text = file.getContentAsString();
    if (!text.empty() && text[0] == 0xFEFF)
        text.erase(0, 1);
    XMLNode root;
    if (!parseXMLText(root, text, path) || !endsWithRootClose(text, root.getName()))
        return false;
    {
        XMLNode written(root.getName());
        written.addChild(new XMLNode(L"API_PARAMS"));
        VelEngineParams defaults(&m_window);
        // One entry in each list, so that its element is written too.
        defaults.d3d.includeRes.resize(1);
        defaults.d3d.excludeRes.resize(1);
        defaults.save(*written.addChild(new XMLNode(L"ENGINE_PARAMS")));
        reportUnknownKeys(root, written);
    }
    if (const XMLNode *engineParams = root.getChild(L"ENGINE_PARAMS"))
        m_params.load(*engineParams);
    const XMLNode *apiParams = root.getChild(L"API_PARAMS");
    if (apiParams && m_userGlobals)
        return m_userGlobals->load(*apiParams);
    return true;
}

bool Vel3DEngine::saveConfig(const std::wstring &path)
{
    XMLNode root(L"VelEngineParams");
    XMLNode *apiParams = root.addChild(new XMLNode(L"API_PARAMS"));
    if (m_userGlobals)
        m_userGlobals->save(*apiParams);
    m_params.save(*root.addChild(new XMLNode(L"ENGINE_PARAMS")));
    std::string bytes("\xFF\xFE", 2);
    root.writeBinary(bytes);
    return platform::writeFileAtomically(path, bytes);
}

} // namespace Vel3D
