#include "engine/core/console/ConsoleCommand.h"

#include "engine/core/text/TextConvert.h"

#include "platform/Utf.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace Vel3D {

namespace {

bool isSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int hexValue(wchar_t c)
{
    if (isDigit(c))
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

std::size_t skipSpace(const std::wstring &s)
{
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i]))
        ++i;
    return i;
}

// The longest prefix [sign] digits [. digits] [e [sign] digits] as ASCII.
double parseDecimal(const std::wstring &s)
{
    std::size_t i = skipSpace(s);
    std::string text;
    bool negative = false;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-'))
        negative = s[i++] == L'-';
    bool digits = false;
    bool nonZeroInteger = false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        text.push_back(static_cast<char>(s[i]));
        digits = true;
        nonZeroInteger |= s[i] != L'0';
    }
    if (i < s.size() && s[i] == L'.') {
        text.push_back('.');
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            text.push_back(static_cast<char>(s[i]));
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    int exponentSign = 0;
    if (i < s.size() && (s[i] == L'e' || s[i] == L'E')) {
        std::size_t j = i + 1;
        int sign = 1;
        if (j < s.size() && (s[j] == L'+' || s[j] == L'-'))
            sign = s[j++] == L'-' ? -1 : 1;
        if (j < s.size() && isDigit(s[j])) {
            text.push_back('e');
            if (sign < 0)
                text.push_back('-');
            for (; j < s.size() && isDigit(s[j]); ++j)
                text.push_back(static_cast<char>(s[j]));
            exponentSign = sign;
        }
    }
    double value = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        const bool overflow = exponentSign != 0 ? exponentSign > 0 : nonZeroInteger;
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

} // namespace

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

int TypedConsoleCommand::getInt(const int &index) const
{
    const std::wstring s = getLowerString(index);
    std::size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-'))
        negative = s[i++] == L'-';
    long long value = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        value = value * 10 + (s[i] - L'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double TypedConsoleCommand::getDouble(const int &index) const { return parseDecimal(getLowerString(index)); }

std::uint32_t TypedConsoleCommand::getHex(const int &index) const
{
    const std::wstring s = getLowerString(index);
    std::size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-'))
        negative = s[i++] == L'-';
    if (i + 1 < s.size() && s[i] == L'0' && s[i + 1] == L'x' && i + 2 < s.size() && hexValue(s[i + 2]) >= 0)
        i += 2;
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < s.size() && hexValue(s[i]) >= 0; ++i) {
        value = value * 16 + static_cast<std::uint64_t>(hexValue(s[i]));
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull;
        }
    }
    if (overflow)
        return 0xFFFFFFFFu;
    const auto result = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

// ---- ConsoleCommand ----

ConsoleCommand::ConsoleCommand(const std::wstring &name, const int &requiredParameters, const std::wstring &help)
    : m_name(name), m_lowerName(toLowerAscii(name)), m_requiredParameters(requiredParameters), m_help(help)
{
}

// ---- ConsoleCommandReceiver ----

ConsoleCommandReceiver::ConsoleCommandReceiver()
{
    ConsoleCommandBus &bus = ConsoleCommandBus::getInstance();
    bus.completeSignal.connect(this, &ConsoleCommandReceiver::onBusComplete);
    bus.executeSignal.connect(this, &ConsoleCommandReceiver::onBusExecute);
}

ConsoleCommandReceiver::~ConsoleCommandReceiver()
{
    m_byLowerName.clear();
    m_commands.clear();
}

void ConsoleCommandReceiver::execute(ConsoleCommand &, TypedConsoleCommand &) {}

void ConsoleCommandReceiver::complete(const TypedConsoleCommand &, std::vector<std::wstring> &) {}

bool ConsoleCommandReceiver::registerCommand(ConsoleCommand *command)
{
    std::unique_ptr<ConsoleCommand> owned(command);
    if (!owned || m_byLowerName.count(owned->getLowerName()))
        return false;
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
    ConsoleCommand &command = *it->second;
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
        if (name.compare(0, line.lowerCommand.size(), line.lowerCommand) != 0)
            continue;
        if (!line.parameters.empty() && name != line.lowerCommand)
            continue;
        if (name != line.lowerCommand) {
            offers.push_back(command.getName());
            continue;
        }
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
