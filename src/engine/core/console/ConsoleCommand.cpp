/*
 * Splits typed lines into words and routes them over one shared bus to the receivers, which look
 * the lower-cased command word up among their own commands. A line passes from run() through
 * parse() and the execute signal to onBusExecute() in each receiver, and the reply travels back in
 * the line's result. Completion takes a parallel path that collects offers instead of running
 * anything.
 */
#include "engine/core/console/ConsoleCommand.h"

#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"

#include "platform/base/Utf.h"

namespace Vel3D {

std::wstring toLowerAscii(std::wstring text)
{
    for (wchar_t &c : text)
        c = platform::asciiLower(c);
    return text;
}

// ---- TypedConsoleCommand ----

void TypedConsoleCommand::parse(const std::wstring &text)
{
    line = text;
    lowerLine = toLowerAscii(text);
    parameters.clear();
    const std::vector<std::wstring> words = splitWords(text);
    if (words.empty()) {
        // A line without words keeps its raw text as the command, so an empty line has an empty
        // command word.
        command = text;
    } else {
        command = words.front();
        parameters.assign(words.begin() + 1, words.end());
    }
    lowerCommand = toLowerAscii(command);
    lowerParameters.clear();
    for (const std::wstring &p : parameters)
        lowerParameters.push_back(toLowerAscii(p));
}

std::wstring TypedConsoleCommand::getString(const int &index) const
{
    if (index < 0 || index >= getParameterCount())
        return std::wstring();
    return parameters[static_cast<std::size_t>(index)];
}

std::wstring TypedConsoleCommand::getLowerString(const int &index) const
{
    if (index < 0 || index >= getParameterCount())
        return std::wstring();
    return lowerParameters[static_cast<std::size_t>(index)];
}

// The number getters read through getLowerString(), so an index out of range reaches the converter
// as an empty text.
int TypedConsoleCommand::getInt(const int &index) const { return textToInt(getLowerString(index)); }

double TypedConsoleCommand::getDouble(const int &index) const { return textToDouble(getLowerString(index)); }

std::uint32_t TypedConsoleCommand::getHex(const int &index) const { return textToUnsigned(getLowerString(index), 16); }

// ---- ConsoleCommand ----

ConsoleCommand::ConsoleCommand(const std::wstring &name, const int &requiredParameters, const std::wstring &help)
    : m_name(name), m_lowerName(toLowerAscii(name)), m_requiredParameters(requiredParameters), m_help(help)
{
}

// ---- ConsoleCommandReceiver ----

ConsoleCommandReceiver::ConsoleCommandReceiver()
{
    // This call completes the bus before the receiver's own constructor ends, so a receiver with
    // static lifetime is destroyed before the bus.
    ConsoleCommandBus &bus = ConsoleCommandBus::getInstance();
    bus.completeSignal.connect(this, &ConsoleCommandReceiver::onBusComplete);
    bus.executeSignal.connect(this, &ConsoleCommandReceiver::onBusExecute);
}

ConsoleCommandReceiver::~ConsoleCommandReceiver()
{
    // The map holds plain pointers into m_commands, so it is emptied before the commands are
    // deleted.
    m_byLowerName.clear();
    m_commands.clear();
}

void ConsoleCommandReceiver::execute(ConsoleCommand &, TypedConsoleCommand &) {}

void ConsoleCommandReceiver::complete(const TypedConsoleCommand &, std::vector<std::wstring> &) {}

bool ConsoleCommandReceiver::registerCommand(ConsoleCommand *command)
{
    // Owned from the first line on, so the early return deletes a rejected command. A null pointer
    // also gives false.
    std::unique_ptr<ConsoleCommand> owned(command);
    if (!owned || m_byLowerName.count(owned->getLowerName()))
        return false;
    // The map entry stays valid after the move below, because moving the unique_ptr leaves the
    // command at its address.
    m_byLowerName.emplace(owned->getLowerName(), owned.get());
    m_commands.push_back(std::move(owned));
    return true;
}

ConsoleCommand *ConsoleCommandReceiver::findCommand(const std::wstring &name) const
{
    const auto it = m_byLowerName.find(toLowerAscii(name));
    return it == m_byLowerName.end() ? nullptr : it->second;
}

void ConsoleCommandReceiver::onBusExecute(TypedConsoleCommand &line, bool &handled)
{
    const auto it = m_byLowerName.find(line.lowerCommand);
    if (it == m_byLowerName.end())
        return;
    // Bound to the command itself rather than the iterator, which a handler registering further
    // commands could invalidate by a rehash.
    ConsoleCommand &command = *it->second;
    // Names are unique only within one receiver. If two receivers register the same name, both run
    // the line, and neither sets the flag back.
    handled = true;
    if (line.getParameterCount() >= command.getRequiredParameters()) {
        command.emit(command, line);
        execute(command, line);
    } else {
        line.result = command.getHelp();
    }
}

void ConsoleCommandReceiver::onBusComplete(const TypedConsoleCommand &line, std::vector<std::wstring> &offers)
{
    // By index: a receiver's complete() may register further commands.
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        const ConsoleCommand &command = *m_commands[i];
        const std::wstring &name = command.getLowerName();
        // An empty command word is a prefix of every name, so an empty line offers all commands.
        // "time_p" matches "time_pause".
        if (name.compare(0, line.lowerCommand.size(), line.lowerCommand) != 0)
            continue;
        // Once parameters are typed the command word must be complete: "time_p 1" gets no offer
        // from TIME_Pause.
        if (!line.parameters.empty() && name != line.lowerCommand)
            continue;
        if (name != line.lowerCommand) {
            offers.push_back(command.getName());
            continue;
        }
        // Each offer is a whole line in the registered spelling. A completely typed name adds no
        // offer of its own, only those made from suggestions.
        const std::wstring registeredName = command.getName();
        std::vector<std::wstring> suggestions;
        complete(line, suggestions);
        for (const std::wstring &s : suggestions)
            offers.push_back(registeredName + L" " + s);
    }
}

// ---- ConsoleCommandBus ----

ConsoleCommandBus &ConsoleCommandBus::getInstance()
{
    static ConsoleCommandBus instance;
    return instance;
}

void ConsoleCommandBus::execute(TypedConsoleCommand &line)
{
    bool handled = false;
    executeSignal.emit(line, handled);
}

void ConsoleCommandBus::run(TypedConsoleCommand &line)
{
    const std::wstring text = line.line;
    line.parse(text);
    // Set before sending so that a receiver can overwrite it. An execute() that leaves the result
    // alone keeps this reply even though the command ran.
    line.result = kCommandNotFound;
    line.completion.clear();
    line.cursor = -1;
    execute(line);
}

void ConsoleCommandBus::complete(const TypedConsoleCommand &line, std::vector<std::wstring> &offers)
{
    completeSignal.emit(line, offers);
}

} // namespace Vel3D
