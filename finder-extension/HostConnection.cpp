#include "finder-extension/HostConnection.h"

#include "libs/foundation/Json.h"

#include <algorithm>

namespace parvex::finder {
namespace {

constexpr int protocolVersion = 1;

template <class Type>
Type memberOf(const Value& message, std::string_view name) {
    Type content{};
    coding::detail::decodeMember(content, message, name, {});
    return content;
}

Value encodeImage(const MenuImage& image) {
    if (image.format == MenuImage::Format::symbol) {
        return Value::Object{{"symbol", image.contents}};
    }
    return Value::Object{{"format", image.format == MenuImage::Format::png ? "png" : "svg"},
                         {"data", toBytes(image.contents)}};
}

/// An item that can be clicked is known to the host by its place in `clickableItems`.
Value encodeMenu(const Menu& menu, std::vector<MenuItem>& clickableItems) {
    Value::Array items;
    for (const MenuItem& item : menu) {
        Value& encoded = items.emplace_back(Value::Object{{"title", item.title}});
        if (item.submenu.empty()) {
            encoded.set("item", clickableItems.size());
            clickableItems.push_back(item);
        } else {
            encoded.set("items", encodeMenu(item.submenu, clickableItems));
        }
        if (item.image) {
            encoded.set("icon", encodeImage(*item.image));
        }
    }
    return items;
}

Value menuAnswer(std::int64_t id, Value items) {
    return Value::Object{{"type", "menu"}, {"menu", id}, {"items", std::move(items)}};
}

} // namespace

void HostConnection::View::members(auto& member) {
    member("selected", &View::selected, coding::defaulted);
    member("targeted", &View::targeted);
}

HostConnection::HostConnection(const ExtensionServices& services, Writer write)
    : write_(std::move(write)),
      log_(services.configuration.logger(services.systemLog)),
      view_(std::make_shared<View>()),
      extension_(services, *this) {
    const Value toolbarItem = Value::Object{{"name", extension_.toolbarItemName()},
                                            {"toolTip", extension_.toolbarItemToolTip()},
                                            {"icon", encodeImage(ParvexProFinderSync::toolbarItemImage())}};
    send(Value::Object{{"type", "ready"}, {"protocol", protocolVersion}, {"toolbarItem", toolbarItem}});
}

void HostConnection::receive(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::string_view piece = bytes.substr(0, bytes.find('\n'));
        if (!isSkippingLine_ && unfinishedLine_.size() + piece.size() > maximumLineBytes) {
            log_.error("host message failed reason=tooLong");
            isSkippingLine_ = true;
        }
        if (!isSkippingLine_) {
            unfinishedLine_ += piece;
        }
        if (piece.size() == bytes.size()) {
            return;
        }
        bytes.remove_prefix(piece.size() + 1);
        const std::string line = std::exchange(unfinishedLine_, {});
        if (!std::exchange(isSkippingLine_, false)) {
            handleLine(line);
        }
    }
}

void HostConnection::setDirectoryURLs(const std::set<Path>& folders) {
    Value::Array urls;
    for (const Path& folder : folders) {
        urls.emplace_back(Url::fromPath(folder, Url::Kind::folder).text());
    }
    send(Value::Object{{"type", "observe"}, {"folders", std::move(urls)}});
}

void HostConnection::setPasteboardText(std::string_view text) {
    send(Value::Object{{"type", "copy"}, {"text", text}});
}

void HostConnection::handleLine(std::string_view line) {
    try {
        const Value message = json::parse(asBytes(line));
        if (const auto type = memberOf<std::string>(message, "type"); type == "menu") {
            answerMenu(message);
        } else if (type == "click") {
            handleClick(message);
        } else {
            log_.error("host message failed reason=unknownType");
        }
    } catch (const CodingError& error) {
        log_.error("host message failed error={}", platform::Private(error.debugDescription));
    }
}

void HostConnection::answerMenu(const Value& message) {
    ShownMenu menu{.id = memberOf<std::int64_t>(message, "menu")};
    try {
        view_ = menu.view = std::make_shared<View>(coding::decode<View>(message));
        const Menu items = extension_.menuForMenuKind(memberOf<MenuKind>(message, "kind"));
        send(menuAnswer(menu.id, encodeMenu(items, menu.clickableItems)));
    } catch (const CodingError&) {
        // The host is waiting.
        send(menuAnswer(menu.id, Value::Array()));
        throw;
    }
    menus_.push_front(std::move(menu));
    if (menus_.size() > rememberedMenuCount) {
        menus_.pop_back();
    }
}

void HostConnection::handleClick(const Value& message) {
    const auto id = memberOf<std::int64_t>(message, "menu");
    const auto item = memberOf<std::size_t>(message, "item");
    const auto menu = std::ranges::find(menus_, id, &ShownMenu::id);
    if (menu == menus_.end() || item >= menu->clickableItems.size()) {
        log_.error("host message failed reason=unknownItem menu={} item={}", id, item);
        return;
    }
    // One extension serves all windows, and another may have asked for a menu since.
    view_ = menu->view;
    extension_.run(menu->clickableItems[item]);
}

void HostConnection::send(const Value& message) const {
    Bytes line = json::write(message, {.escapesSlashes = false});
    line.push_back('\n');
    write_(line);
}

} // namespace parvex::finder
