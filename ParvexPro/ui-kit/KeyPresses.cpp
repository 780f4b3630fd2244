#include "ParvexPro/ui-kit/KeyPresses.h"

#include "ParvexPro/ui-kit/Strings.h"

#include <array>

namespace parvex::ui {
namespace {

namespace modifiers = platform::modifiers;

constexpr auto modifierBits = std::to_array<std::pair<Qt::KeyboardModifier, platform::ModifierFlags>>({
    {Qt::ShiftModifier, modifiers::shift},
    {Qt::ControlModifier, modifiers::control},
    {Qt::AltModifier, modifiers::option},
    {Qt::MetaModifier, modifiers::command},
    {Qt::KeypadModifier, modifiers::numericPad},
});

constexpr std::array modifierKeys = {Qt::Key_Shift,   Qt::Key_Control,  Qt::Key_Alt,     Qt::Key_AltGr,
                                     Qt::Key_Meta,    Qt::Key_Super_L,  Qt::Key_Super_R, Qt::Key_Hyper_L,
                                     Qt::Key_Hyper_R, Qt::Key_CapsLock, Qt::Key_NumLock};

/// The characters that stored shortcuts use for keys that print nothing.
constexpr auto specialCharacters = std::to_array<std::pair<Qt::Key, char32_t>>({
    {Qt::Key_Return, U'\r'},
    {Qt::Key_Enter, 0x03},
    {Qt::Key_Tab, U'\t'},
    {Qt::Key_Backtab, U'\t'},
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Backspace, 0x7F},
    {Qt::Key_Up, 0xF700},
    {Qt::Key_Down, 0xF701},
    {Qt::Key_Left, 0xF702},
    {Qt::Key_Right, 0xF703},
    {Qt::Key_Insert, 0xF727},
    {Qt::Key_Delete, 0xF728},
    {Qt::Key_Home, 0xF729},
    {Qt::Key_End, 0xF72B},
    {Qt::Key_PageUp, 0xF72C},
    {Qt::Key_PageDown, 0xF72D},
});
constexpr char32_t firstFunctionKeyCharacter = 0xF704;

std::optional<char32_t> character(const QKeyEvent& event) {
    const int key = event.key();
    for (const auto& [special, text] : specialCharacters) {
        if (key == special) {
            return text;
        }
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        return firstFunctionKeyCharacter + (key - Qt::Key_F1);
    }
    if (key < Qt::Key_Space || key > QChar::LastValidCodePoint) {
        return std::nullopt;
    }
    // The event's own text is a control character while Control is held; its key is the capital letter.
    const auto capital = static_cast<char32_t>(key);
    return event.modifiers().testFlag(Qt::ShiftModifier) ? capital : QChar::toLower(capital);
}

} // namespace

platform::ModifierFlags modifierFlags(Qt::KeyboardModifiers modifiers) {
    platform::ModifierFlags flags = 0;
    for (const auto& [modifier, bit] : modifierBits) {
        if (modifiers.testFlag(modifier)) {
            flags |= bit;
        }
    }
    return flags;
}

std::optional<platform::KeyPress> keyPress(const QKeyEvent& event, const platform::Keyboard& keyboard) {
    const auto keyCode = keyboard.keyCodeForScanCode(event.nativeScanCode());
    if (!keyCode || std::ranges::count(modifierKeys, event.key()) > 0) {
        return std::nullopt;
    }
    const auto typed = character(event);
    return platform::KeyPress{.keyCode = *keyCode,
                              .modifiers = modifierFlags(event.modifiers()),
                              .charactersIgnoringModifiers = typed ? plain(QString::fromUcs4(&*typed, 1)) : "",
                              .isRepeat = event.isAutoRepeat()};
}

bool isCancelKey(const QKeyEvent& event) {
    const auto held = modifierFlags(event.modifiers()) & modifiers::shortcutMask;
    return (event.key() == Qt::Key_Escape && held == 0) ||
           (event.key() == Qt::Key_Period && held == modifiers::command);
}

bool isReturnKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace parvex::ui
