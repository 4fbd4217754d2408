import QtQuick

// One of our own single-colour icons, tinted with the colour it is given
// (the text colour of its label, usually). Square, `size` points on a side.
// The symbol provider draws the icon's shape in the colour, since Qt Quick
// has no public item that tints an image.
Item {
    id: symbol

    property real size: 16
    // One of the program's icons (icons/….svg); nothing from outside it.
    property url source
    property color color: "black"

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic

    Image {
        objectName: "symbolImage"
        anchors.fill: parent
        sourceSize.width: symbol.size * 2
        sourceSize.height: symbol.size * 2
        fillMode: Image.PreserveAspectFit
        source: {
            // The screens name their icons beside them, as this file is.
            const icon = Qt.resolvedUrl(symbol.source).toString()
            if (!icon.startsWith("qrc:/"))
                return ""
            return "image://symbol/" + symbol.color.toString().slice(1) + icon.slice(4)
        }
    }
}
