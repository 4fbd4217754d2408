import QtQuick
import QtQuick.Controls.impl

// One of our own single-colour icons, tinted with the colour it is given
// (the text colour of its label, usually). Square, `size` points on a side.
IconImage {
    property real size: 16

    width: size
    height: size
    sourceSize.width: size * 2
    sourceSize.height: size * 2
    fillMode: Image.PreserveAspectFit
    Accessible.role: Accessible.Graphic
}
