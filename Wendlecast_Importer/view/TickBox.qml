import QtQuick
import QtQuick.Controls

// A tick box without a visible label, drawn so that it stands out from the
// row in light and dark palettes alike: Fusion draws an unticked box in the
// base colour with a border that disappears on dark rows. An unticked box
// sits in a row dimmed to 0.45, so its border is the text colour, the one
// that keeps 3:1 against the row once dimmed.
CheckBox {
    id: control

    // Whether the row around it is drawn at reduced opacity.
    property bool dimmed: false

    text: ""
    spacing: 0

    indicator: Rectangle {
        objectName: "tickIndicator"
        implicitWidth: 16
        implicitHeight: 16
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 3
        color: control.checked ? control.palette.highlight : control.palette.base
        border.width: 1
        border.color: control.checked ? Qt.darker(control.palette.highlight, 1.25)
                                      : control.palette.text

        Symbol {
            anchors.centerIn: parent
            size: 12
            visible: control.checked
            source: "icons/checkmark.svg"
            color: control.palette.highlightedText
            Accessible.ignored: true
        }

        FocusRing {
            shown: control.visualFocus
            dimmed: control.dimmed
        }
    }
}
