import QtQuick
import QtQuick.Controls

// A one-point horizontal line across the width it is given.
Control {
    id: divider
    implicitHeight: 1
    focusPolicy: Qt.NoFocus
    background: Rectangle { color: Style.divider(divider.palette) }
}
