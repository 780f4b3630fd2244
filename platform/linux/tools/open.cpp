// Stands in for the `open` that the product's shell commands call:
//
//     open [-n] [-a name | -b identifier] [file | url]... [--args argument...]
//
// What it starts is detached and holds none of its streams, so a caller that reads them to their end does not wait.

#include "libs/foundation/Text.h"
#include "platform/linux/core/CoreServices.h"
#include "platform/linux/core/Environment.h"

namespace parvex::platform {
namespace {

struct Request {
    std::optional<std::string> applicationName;
    std::optional<std::string> bundleIdentifier;
    std::vector<std::string> items;
    OpenOptions options;
};

Request parse(std::span<char*> words) {
    Request request;
    for (auto word = words.begin(); word != words.end(); ++word) {
        const std::string_view text = *word;
        if (text == "--args") {
            request.options.arguments.assign(word + 1, words.end());
            break;
        }
        if (!text.starts_with('-')) {
            request.items.emplace_back(text);
            continue;
        }
        for (const char option : text.substr(1)) {
            if (option == 'n') {
                request.options.createsNewInstance = true;
            } else if ((option == 'a' || option == 'b') && word + 1 != words.end()) {
                (option == 'a' ? request.applicationName : request.bundleIdentifier) = *++word;
            } else {
                throw Error(fmt::format("cannot use the option {}", text));
            }
        }
    }
    return request;
}

Path absolutePath(const FileSystem& files, const Path& path) {
    return path.is_absolute() ? path : files.linkDestination("/proc/self/cwd") / path;
}

Url urlOf(const FileSystem& files, const std::string& item) {
    if (const Path path = absolutePath(files, item); files.typeOf(path, Links::follow)) {
        return Url::fromPath(path);
    }
    if (const auto url = Url::parse(item); url && !url->scheme.empty()) {
        return *url;
    }
    throw Error(fmt::format("the file {} does not exist", item));
}

/// Nothing when the request names none.
std::optional<Path> chosenApplication(CoreServices& core, const Request& request) {
    if (const auto& identifier = request.bundleIdentifier) {
        const auto paths = core.workspace.applicationPaths(*identifier);
        return !paths.empty() ? paths.front() : throw Error("no application has the identifier " + *identifier);
    }
    if (const auto& name = request.applicationName) {
        const auto path =
            text::contains(*name, "/") ? absolutePath(core.files, *name) : core.workspace.applicationNamed(*name);
        return path ? path : throw Error("no application is named " + *name);
    }
    return std::nullopt;
}

void openApplication(CoreServices& core, const Path& application, const OpenOptions& options) {
    std::optional<std::string> failure;
    core.workspace.openApplication(application, options, [&](const std::optional<std::string>& outcome) {
        failure = outcome;
        core.runLoop.stop();
    });
    core.runLoop.run();
    if (failure) {
        throw Error(*failure);
    }
}

void openItem(CoreServices& core, const Url& url, const OpenOptions& options) {
    if (const auto path = url.filePath(); path && pathExtension(*path) == "app") {
        openApplication(core, *path, options);
    } else if (!core.workspace.open(url)) {
        throw Error("no application opens " + url.text());
    }
}

/// Our folder was put first so that the command would find us. The user's terminal should not inherit that.
void leaveSearchPath(const Bundle& bundle) {
    const std::string prefix = (bundle.path / "Contents/Helpers").string() + ':';
    if (const auto path = environmentText("PATH"); path && path->starts_with(prefix)) {
        ::setenv("PATH", path->substr(prefix.size()).c_str(), 1);
    }
}

void run(Request request) {
    CoreServices core;
    leaveSearchPath(core.bundle);
    std::vector<Url> urls;
    for (const std::string& item : request.items) {
        urls.push_back(urlOf(core.files, item));
    }
    if (const auto application = chosenApplication(core, request)) {
        request.options.urls = std::move(urls);
        openApplication(core, *application, request.options);
        return;
    }
    if (urls.empty()) {
        throw Error("nothing to open");
    }
    for (const Url& url : urls) {
        openItem(core, url, request.options);
    }
}

} // namespace
} // namespace parvex::platform

int main(int argumentCount, char** arguments) {
    try {
        parvex::platform::run(parvex::platform::parse({arguments + 1, arguments + argumentCount}));
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        fmt::print(stderr, "open: {}\n", error.what());
        return EXIT_FAILURE;
    }
}
