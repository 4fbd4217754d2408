import QtQuick
import QtQuick.Controls

// The program's one window. Closing it ends the program.
ApplicationWindow {
    objectName: "main"
    title: qsTr("Wendlecast Importer")
    width: 620
    height: 740
    minimumWidth: 560
    minimumHeight: 620
    visible: true

    ImporterView {
        anchors.fill: parent
    }
}
