import QtQuick
import QtQuick.Controls
import Wendlecast.Core

// While the library is read: a spinning indicator with its label.
Item {
    id: screen

    // Every screen is made with the model; this one only spins.
    required property ImporterModel importer
    // Nothing here to press: the indicator has focus when the screen comes,
    // so that a screen reader says what is going on.
    readonly property Item firstControl: busy

    Column {
        anchors.centerIn: parent
        spacing: 8

        BusyIndicator {
            objectName: "busy"
            anchors.horizontalCenter: parent.horizontalCenter
            running: true
            id: busy
            Accessible.role: Accessible.ProgressBar
            Accessible.name: label.text
        }

        Label {
            id: label
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Reading People & Pets…")
            font: Style.body
            // The indicator's name.
            Accessible.ignored: true
        }
    }
}
