/*
 * Turns a host program's arguments into help, a refusal, or the options and operands it takes, and
 * turns that outcome into an exit status. Read scans the arguments once from left to right. End
 * prints the usage or the error. ReadFolder chains the two for a program that takes one FOLDER,
 * then checks and prepares that folder before handing back its absolute path.
 */
#include "host/CommandLine.h"

#include <algorithm>
#include <iostream>

#include "host/HostPaths.h"

namespace host {
namespace {

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

bool IsOption(std::string_view arg) { return arg.starts_with('-'); }

// Builds a result that carries only the error, so help stays false and no partly read options or
// operands reach the caller.
CommandLine Refuse(std::string text) {
    CommandLine line;
    line.error = std::move(text);
    return line;
}

}  // namespace

CommandLine CommandLine::Read(std::span<const std::string_view> args, std::span<const Option> options,
                              Operands operands) {
    // Help wins wherever it stands, so that asking for it never runs anything.
    if (std::any_of(args.begin(), args.end(), IsHelp)) {
        CommandLine line;
        line.help = true;
        return line;
    }
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!IsOption(arg)) {
            // The operand count is a limit as well as a requirement: with {"FOLDER", 1}, the
            // arguments "a b" take a and refuse b with "one FOLDER only, not also "b"".
            if (line.operands.size() == operands.count) {
                return Refuse(operands.count == 0 ? "unexpected argument \"" + std::string(arg) + "\""
                                                  : "one " + std::string(operands.name) + " only, not also \"" +
                                                        std::string(arg) + "\"");
            }
            line.operands.push_back(arg);
            continue;
        }
        const auto option =
            std::find_if(options.begin(), options.end(), [arg](const Option& o) { return o.name == arg; });
        if (option == options.end()) return Refuse("unknown option " + std::string(arg));
        if (option->takes == Takes::Nothing) {
            line.options.push_back({arg, {}});
            continue;
        }
        if (i + 1 >= args.size()) return Refuse(std::string(arg) + " needs a value");
        const std::string_view value = args[++i];
        // A Number value may start with "-" (--offscreen -5 reaches the program's range check),
        // but a Text value that looks like an option is refused, so "--png --dac" is not read as a
        // file named --dac.
        if (option->takes == Takes::Text && IsOption(value))
            return Refuse(std::string(arg) + " needs a value, not the option " + std::string(value));
        line.options.push_back({arg, value});
    }
    // Checked only after the loop, since operands may stand after options.
    if (line.operands.size() < operands.count) return Refuse(std::string(operands.name) + " is missing");
    return line;
}

std::optional<int> CommandLine::End(const Usage& usage, bool help, const std::string& error, std::ostream& out,
                                    std::ostream& err) {
    if (help) {
        out << usage.synopsis << usage.details;
        return 0;
    }
    if (error.empty()) return std::nullopt;
    err << usage.program << ": " << error << "\n" << usage.synopsis;
    return 2;
}

std::optional<int> CommandLine::ReadFolder(int argc, char** argv, const Usage& usage, std::filesystem::path& folder,
                                           const std::filesystem::path& within) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // No options are listed, so any argument starting with "-" other than help is refused as
    // unknown.
    const CommandLine line = Read(args, {}, {"FOLDER", 1});
    if (const auto end = End(usage, line.help, line.error, std::cout, std::cerr)) return end;
    const std::filesystem::path given(line.operands[0]);
    auto why = CheckFolder(given);
    // The folder itself is checked first; within is checked only when one is given, and
    // PrepareFolder runs only after both checks pass.
    if (!why && !within.empty()) why = CheckFolder(given / within);
    if (!why) why = PrepareFolder(given);
    if (why) {
        std::cerr << usage.program << ": " << *why << "\n";
        return 1;
    }
    folder = std::filesystem::absolute(line.operands[0]);
    return std::nullopt;
}

}  // namespace host
