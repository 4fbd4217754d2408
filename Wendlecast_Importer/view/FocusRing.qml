import QtQuick

// The ring around a control that has keyboard focus: an outline a little
// outside the control, so it reads as focus on any control and never as the
// filled look of a default button.
Rectangle {
    id: ring
    objectName: "focusRing"

    property bool shown: false
    // Set inside a row drawn at reduced opacity: only the text colour keeps
    // its contrast once dimmed with the row.
    property bool dimmed: false
    // The corner radius of the control it surrounds.
    property real controlRadius: 3

    anchors.fill: parent
    anchors.margins: -3
    radius: controlRadius + 3
    color: "transparent"
    border.width: 2
    border.color: dimmed ? palette.text : Style.focusRing(palette)
    visible: shown
    z: 10
}
