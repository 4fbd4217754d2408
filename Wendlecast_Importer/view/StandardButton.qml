import QtQuick
import QtQuick.Controls

// A push button in the toolkit's standard look, with the room around its
// title that the platform's own buttons give and a focus ring of our own:
// Fusion marks focus with the colour it also fills the default button with.
// The ring shows whenever the button has focus, however it got there: after
// a click, a dialog or a new screen as much as after Tab. Return and Enter
// press the focused button, as Space does, ahead of any default button.
Button {
    id: control

    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 5
    // Where the platform asks for no hover effects, the tips still show.
    hoverEnabled: true

    Keys.onShortcutOverride: event => {
        event.accepted = (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                         && (event.modifiers & ~Qt.KeypadModifier) === 0
    }
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    FocusRing {
        shown: control.activeFocus
    }
}
