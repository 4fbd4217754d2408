import QtQuick
import QtQuick.Controls

// A push button in the toolkit's standard look, with the room around its
// title that the platform's own buttons give and a focus ring of our own:
// Fusion marks focus with the colour it also fills the default button with.
Button {
    id: control

    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 5

    FocusRing {
        shown: control.visualFocus
    }
}
