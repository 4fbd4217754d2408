import QtQuick

// A button filled with the accent colour: the one action a screen leads to.
// Focus shows as the ring every button has, outside the fill.
StandardButton {
    id: control

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? control.palette.highlightedText : control.palette.buttonText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 80
        implicitHeight: 24
        radius: 3
        color: !control.enabled ? control.palette.button
             : control.down ? Qt.darker(control.palette.highlight, 1.2)
             : control.hovered ? Qt.lighter(control.palette.highlight, 1.08)
             : control.palette.highlight
        border.width: 1
        border.color: !control.enabled ? control.palette.mid
                    : Qt.darker(control.palette.highlight, 1.3)
    }
}
