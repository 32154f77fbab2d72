// Console commands: typed lines, registered commands, their owners and the bus.
//
// A typed line (TypedConsoleCommand) is split at blanks into a command word
// and parameters. ConsoleCommandBus::execute sends it to every receiver, in
// the order the receivers were constructed; a receiver that registered the
// command runs it (or answers with the command's help text when too few
// parameters were given). The front end puts kCommandNotFound into the line's
// result before sending it, so a line nobody knows keeps that reply.
//
// Ownership: a receiver owns its registered commands and deletes them in its
// destructor; registerCommand deletes a command whose name (ignoring case) is
// already taken. The bus is a function-local singleton; receivers connect to
// it on construction and are disconnected by their slot base when destroyed.
// Nothing here throws or reports a failure; getters read a missing parameter
// as an empty text, 0 or false.
#pragma once

#include "signals/sigslot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vel3D {

inline constexpr const wchar_t *kCommandNotFound = L"Befehl nicht gefunden!";

// Lower-cases the letters A to Z only.
std::wstring toLowerAscii(std::wstring text);

class TypedConsoleCommand {
public:
    TypedConsoleCommand() { parse(std::wstring()); }
    explicit TypedConsoleCommand(const std::wstring &text) { parse(text); }

    // Replaces the line and the fields derived from it; result, completion
    // and cursor stay.
    void parse(const std::wstring &text);
    // The command word equals the text, ignoring case.
    bool is(const std::wstring &text) const { return toLowerAscii(text) == lowerCommand; }

    int getParameterCount() const { return static_cast<int>(parameters.size()); }
    std::wstring getString(const int &index) const;
    std::wstring getLowerString(const int &index) const;
    // Leading white space, optional sign, digits; saturates at the int range.
    int getInt(const int &index) const;
    bool getBool(const int &index) const { return getInt(index) != 0; }
    // Decimal with '.' and an optional exponent, independent of any locale.
    float getFloat(const int &index) const { return static_cast<float>(getDouble(index)); }
    double getDouble(const int &index) const;
    // Hexadecimal with an optional 0x; too large gives 0xFFFFFFFF.
    std::uint32_t getHex(const int &index) const;

    std::wstring line;
    std::wstring lowerLine;
    std::wstring command;
    std::wstring lowerCommand;
    std::vector<std::wstring> parameters;
    std::vector<std::wstring> lowerParameters;
    std::wstring result;
    std::wstring completion;
    int cursor = -1;
};

// One registered command; also a signal emitted just before its owner runs it.
class ConsoleCommand : public sigslot::signal2<ConsoleCommand &, TypedConsoleCommand &> {
public:
    ConsoleCommand(const std::wstring &name, const int &requiredParameters, const std::wstring &help);
    ConsoleCommand(const ConsoleCommand &) = delete;
    ConsoleCommand &operator=(const ConsoleCommand &) = delete;

    bool is(const std::wstring &text) const { return toLowerAscii(text) == m_lowerName; }
    const std::wstring &getName() const { return m_name; }
    const std::wstring &getLowerName() const { return m_lowerName; }
    int getRequiredParameters() const { return m_requiredParameters; }
    const std::wstring &getHelp() const { return m_help; }

private:
    std::wstring m_name;
    std::wstring m_lowerName;
    int m_requiredParameters;
    std::wstring m_help;
};

class ConsoleCommandReceiver : public sigslot::has_slots<> {
public:
    ConsoleCommandReceiver();
    ~ConsoleCommandReceiver() override;
    ConsoleCommandReceiver(const ConsoleCommandReceiver &) = delete;
    ConsoleCommandReceiver &operator=(const ConsoleCommandReceiver &) = delete;

    // Runs one of this receiver's commands; the base does nothing.
    virtual void execute(ConsoleCommand &command, TypedConsoleCommand &line);
    // Parameter suggestions for a line naming one of this receiver's
    // commands exactly; the base offers none.
    virtual void complete(const TypedConsoleCommand &line, std::vector<std::wstring> &suggestions);

    // Takes ownership. Returns false (and deletes the command) when a command
    // of the same name, ignoring case, is registered already.
    bool registerCommand(ConsoleCommand *command);
    ConsoleCommand *findCommand(const std::wstring &name) const;

    void onBusExecute(TypedConsoleCommand &line, bool &handled);
    void onBusComplete(const TypedConsoleCommand &line, std::vector<std::wstring> &offers);

private:
    std::vector<std::unique_ptr<ConsoleCommand>> m_commands; // registration order
    std::unordered_map<std::wstring, ConsoleCommand *> m_byLowerName;
};

class ConsoleCommandBus {
public:
    static ConsoleCommandBus &getInstance();

    // Sends the line to every receiver; the handled flag stays inside.
    void execute(TypedConsoleCommand &line);
    // As the front end runs a line: parse it again, reply "Befehl nicht
    // gefunden!" unless a receiver answers, clear completion and cursor.
    void run(TypedConsoleCommand &line);
    // Appends every receiver's completion offers for the line.
    void complete(const TypedConsoleCommand &line, std::vector<std::wstring> &offers);

    sigslot::signal2<TypedConsoleCommand &, bool &> executeSignal;
    sigslot::signal2<const TypedConsoleCommand &, std::vector<std::wstring> &> completeSignal;
};

} // namespace Vel3D
