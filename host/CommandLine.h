// The host programs' command lines, read one way: --help or -h anywhere asks for the
// usage, and an argument that starts with "-" is always an option, never a folder or a
// file, so an option a program does not take is refused instead of becoming a folder.
//   const auto line = CommandLine::Read(args, kOptions, {"FOLDER", 1});
//   if (const auto end = CommandLine::End(kUsage, line.help, line.error, std::cout, std::cerr))
//       return *end;
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct CommandLine {
    // What follows an option: nothing, a number (which may start with "-" and is then
    // refused by the program's own check of its range), or a path or word (which may not).
    enum class Takes { Nothing, Number, Text };
    struct Option {
        std::string_view name;
        Takes takes;
    };
    // The arguments that are not options: how many the program takes, and what the
    // usage calls them.
    struct Operands {
        std::string_view name;
        std::size_t count;
    };
    struct Usage {
        std::string_view program;
        std::string_view synopsis;  // "usage: ..." lines, shown with a refusal too
        std::string_view details;   // what the program and each option do, on request
    };
    struct Given {
        std::string_view name;
        std::string_view value;  // empty for an option that takes nothing
    };

    bool help = false;
    std::string error;             // why the command line is refused; empty when taken
    std::vector<Given> options;    // in their order
    std::vector<std::string_view> operands;

    // `args` without the program name.
    [[nodiscard]] static CommandLine Read(std::span<const std::string_view> args, std::span<const Option> options,
                                          Operands operands = {});

    // Ends the program before it starts: after a help request the whole usage on `out`
    // and status 0; after a refusal "<program>: <error>" and the synopsis on `err` and
    // status 2. nullopt: neither, the program runs.
    [[nodiscard]] static std::optional<int> End(const Usage& usage, bool help, const std::string& error,
                                                std::ostream& out, std::ostream& err);

    // A program that takes one FOLDER and no option: the folder, made and absolute, into
    // `folder`; or the status to end with, after the help, a refusal or the reason the
    // folder, or the folder `within` it that the program writes in, cannot be used (1).
    [[nodiscard]] static std::optional<int> ReadFolder(int argc, char** argv, const Usage& usage,
                                                       std::filesystem::path& folder,
                                                       const std::filesystem::path& within = {});
};

}  // namespace host
