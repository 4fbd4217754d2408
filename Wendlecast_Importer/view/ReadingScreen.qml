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
    readonly property Item firstControl: progress

    Column {
        anchors.centerIn: parent
        spacing: 8

        // Heard as a progress bar whose end is not known, which readers have
        // words for. Qt 6.4 keeps a control's own role over any role set on
        // it, and the indicator's own is one readers call "unknown", so the
        // item around the indicator speaks for it.
        Item {
            id: progress
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: busy.implicitWidth
            implicitHeight: busy.implicitHeight
            Accessible.role: Accessible.ProgressBar
            Accessible.name: label.text

            BusyIndicator {
                id: busy
                objectName: "busy"
                anchors.fill: parent
                running: true
                Accessible.ignored: true
            }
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
