// The page's keyboard events as the PC keyboard delivers them.
#include "host/web/dom_key.h"

#include <gtest/gtest.h>

#include "host/key_mapping.h"

namespace host {
namespace {

// The event lists key and code, then two flags: the third value is set where Ctrl is held, the
// fourth in the Meta cases. An empty expectation means that the event gives no key press.
struct Case {
    DomKeyEvent event;
    std::optional<pc::KeyPress> expected;
};

void ExpectKey(const Case& c) {
    SCOPED_TRACE(std::string(c.event.key) + " " + std::string(c.event.code));
    const auto got = KeyForDomEvent(c.event);
    // Both sides must agree on whether there is a key before either is dereferenced. If both are
    // empty, the case has passed and the next line returns.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) return;
    EXPECT_EQ(got->scanCode, c.expected->scanCode);
    EXPECT_EQ(got->ascii, c.expected->ascii);
    EXPECT_EQ(got->modifierOnly, c.expected->modifierOnly);
    EXPECT_EQ(got->shiftFlagBit, c.expected->shiftFlagBit);
}

TEST(DomKey, CharactersAsTypedWithShiftAndLayoutApplied) {
    // The key text decides, not the code: "7" from the number pad equals "7" from the top row.
    // Ctrl turns both "c" and "C" into character 3, but leaves "x" a plain letter.
    const Case cases[] = {
        {{"2", "Digit2"}, KeyForCharacter('2')},
        {{"a", "KeyA"}, KeyForCharacter('a')},
        {{"A", "KeyA"}, KeyForCharacter('A')},
        {{"!", "Digit1"}, KeyForCharacter('!')},
        {{" ", "Space"}, KeyForCharacter(' ')},
        {{"~", "Backquote"}, KeyForCharacter('~')},
        {{"7", "Numpad7"}, KeyForCharacter('7')},
        {{"c", "KeyC", true}, KeyForCharacter('\x03')},  // Ctrl-C, which leaves the menu
        {{"C", "KeyC", true}, KeyForCharacter('\x03')},
        {{"x", "KeyX", true}, KeyForCharacter('x')},
    };
    for (const Case& c : cases) ExpectKey(c);
}

TEST(DomKey, NamedKeysAndModifiersAlone) {
    // Both Shift keys send the same key text, so only the code can tell left from right. Enter on
    // the number pad counts as the ordinary Enter.
    const Case cases[] = {
        {{"Escape", "Escape"}, KeyForNamedKey(NamedKey::Escape)},
        {{"Enter", "NumpadEnter"}, KeyForNamedKey(NamedKey::Enter)},
        {{"Backspace", "Backspace"}, KeyForNamedKey(NamedKey::Backspace)},
        {{"Tab", "Tab"}, KeyForNamedKey(NamedKey::Tab)},
        {{"ArrowUp", "ArrowUp"}, KeyForNamedKey(NamedKey::Up)},
        {{"ArrowLeft", "ArrowLeft"}, KeyForNamedKey(NamedKey::Left)},
        {{"F1", "F1"}, KeyForFunctionKey(1)},
        {{"F10", "F10"}, KeyForFunctionKey(10)},
        {{"Shift", "ShiftLeft"}, KeyForNamedKey(NamedKey::LeftShift)},
        {{"Shift", "ShiftRight"}, KeyForNamedKey(NamedKey::RightShift)},
        {{"Control", "ControlRight", true}, KeyForNamedKey(NamedKey::Ctrl)},
        {{"Alt", "AltLeft"}, KeyForNamedKey(NamedKey::Alt)},
    };
    for (const Case& c : cases) ExpectKey(c);
    // ExpectKey compares with the result of this same function, so a wrong flag there would go
    // unnoticed without a direct check.
    EXPECT_TRUE(KeyForNamedKey(NamedKey::LeftShift).modifierOnly) << "puts nothing in the BIOS buffer";
}

TEST(DomKey, KeysThePcHasNoAnswerForGiveNothing) {
    // Function keys run from F1 to F10, so F0, F11 and "Fx" give nothing, while a lone "F" is
    // still the letter. With the fourth flag set even a plain "r" is dropped. The accented letter
    // is two bytes in UTF-8 and no single ASCII character.
    const Case cases[] = {
        {{"F11", "F11"}, std::nullopt},  // the browser's full screen
        {{"F12", "F12"}, std::nullopt},
        {{"F0", "F0"}, std::nullopt},
        {{"Fx", "Fx"}, std::nullopt},
        {{"F", "KeyF"}, KeyForCharacter('F')},
        {{"Meta", "MetaLeft", false, true}, std::nullopt},
        {{"r", "KeyR", false, true}, std::nullopt},  // the system's own combination
        {{"Dead", "Quote"}, std::nullopt},
        {{"AltGraph", "AltRight"}, std::nullopt},
        {{"\xC3\xA9", "KeyE"}, std::nullopt},  // beyond ASCII
        {{"", ""}, std::nullopt},
        {{"PageDown", "PageDown"}, std::nullopt},
    };
    for (const Case& c : cases) ExpectKey(c);
}

}  // namespace
}  // namespace host
