// Stands in for `pluginkit`, as far as the product uses it:
//
//     pluginkit -m [-A] [-D] [-v] [-i identifier]    lists, with "+" before an enabled extension
//     pluginkit -a path | -r path                    registers, removes
//     pluginkit -e use -i identifier                 enables

#include "libs/foundation/SystemCalls.h"
#include "platform/linux/core/PlugInRegistry.h"

#include <map>

#include <fmt/format.h>

namespace parvex::platform {
namespace {

/// By their word; one that takes no value has an empty one.
using Options = std::map<std::string_view, std::string_view>;

Options parse(std::span<char*> words) {
    Options options;
    for (auto word = words.begin(); word != words.end(); ++word) {
        const std::string_view option = *word;
        if (option == "-m" || option == "-A" || option == "-D" || option == "-v") {
            options[option] = {};
        } else if ((option == "-a" || option == "-r" || option == "-e" || option == "-i") && ++word != words.end()) {
            options[option] = *word;
        } else {
            throw Error(fmt::format("cannot use the option {}", option));
        }
    }
    return options;
}

/// Readers take the path from the fourth column. We keep nothing for the second and the third.
void list(const PlugInRegistry& registry, std::string_view identifier) {
    for (const auto& entry : registry.entries()) {
        if (identifier.empty() || entry.identifier == identifier) {
            fmt::print("{}    {}({})\t-\t-\t{}\n", entry.isEnabled ? '+' : ' ', entry.identifier, entry.version,
                       entry.path);
        }
    }
}

void run(Options options) {
    SystemCalls systemCalls;
    const FileSystem files(systemCalls);
    const PlugInRegistry registry(files);
    if (options.contains("-m")) {
        list(registry, options["-i"]);
    } else if (options.contains("-a")) {
        registry.add(options["-a"]);
    } else if (options.contains("-r")) {
        registry.remove(options["-r"]);
    } else if (options["-e"] == "use") {
        registry.enable(options["-i"]);
    } else {
        throw Error("nothing to do");
    }
}

} // namespace
} // namespace parvex::platform

int main(int argumentCount, char** arguments) {
    try {
        parvex::platform::run(parvex::platform::parse({arguments + 1, arguments + argumentCount}));
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        fmt::print(stderr, "pluginkit: {}\n", error.what());
        return EXIT_FAILURE;
    }
}
