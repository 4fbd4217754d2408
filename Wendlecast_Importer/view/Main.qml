import QtQuick
import QtQuick.Controls

// The program's one window. Closing it ends the program.
ApplicationWindow {
    id: window

    // What the content needs and what suits it best. The shell holds both to
    // the screen's available area, so that on a small screen the window, and
    // the bar with the save button in it, stays within reach.
    readonly property size contentMinimum: Qt.size(560, 620)
    readonly property size contentIdeal: Qt.size(620, 740)

    objectName: "main"
    title: qsTr("Wendlecast Importer")
    width: contentIdeal.width
    height: contentIdeal.height
    minimumWidth: contentMinimum.width
    minimumHeight: contentMinimum.height
    visible: true

    ImporterView {
        anchors.fill: parent
    }
}
