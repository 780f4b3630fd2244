#pragma once

#include "finder-extension/ParvexProFinderSync.h"

#include <deque>

namespace parvex::finder {

/// Runs the extension for a host at the other end of two byte streams; see docs/finder-extension-protocol.md.
/// Whatever the host sends, the worst that comes of it is a log line. Main thread only.
class HostConnection final : private FinderSyncHost {
public:
    using Writer = std::function<void(ByteView line)>;

    static constexpr std::size_t maximumLineBytes = 16'777'216;
    static constexpr std::size_t rememberedMenuCount = 16;

    /// Starts the extension and announces it.
    HostConnection(const ExtensionServices& services, Writer write);

    /// Takes the next bytes from the host, however they were cut.
    void receive(std::string_view bytes);

private:
    struct View {
        std::vector<Url> selected;
        std::optional<Url> targeted;

        static void members(auto& member);
    };

    struct ShownMenu {
        std::int64_t id = 0;
        std::shared_ptr<const View> view;
        std::vector<MenuItem> clickableItems;
    };

    [[nodiscard]] const std::vector<Url>& selectedItemURLs() const override { return view_->selected; }
    [[nodiscard]] const std::optional<Url>& targetedURL() const override { return view_->targeted; }
    void setDirectoryURLs(const std::set<Path>& folders) override;
    void setPasteboardText(std::string_view text) override;

    void handleLine(std::string_view line);
    void answerMenu(const Value& message);
    void handleClick(const Value& message);
    void send(const Value& message) const;

    Writer write_;
    platform::Logger log_;
    std::string unfinishedLine_;
    bool isSkippingLine_ = false;
    std::shared_ptr<const View> view_;
    std::deque<ShownMenu> menus_;   ///< the latest first
    ParvexProFinderSync extension_; ///< last, because it calls its host while it starts
};

} // namespace parvex::finder
