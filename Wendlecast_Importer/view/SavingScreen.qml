import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// While the chosen photos are matched with iCloud Photos.
Item {
    id: screen

    required property ImporterModel importer
    // Nothing here to press: the bar has focus when the screen comes, so
    // that a screen reader says what is going on.
    readonly property Item firstControl: bar

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        ProgressBar {
            id: bar
            objectName: "progress"
            Layout.preferredWidth: 280
            Layout.alignment: Qt.AlignHCenter
            from: 0
            to: 1
            value: screen.importer.progress
            Accessible.name: caption.text

            // Fusion's track, with a frame that still shows while the bar is
            // empty in a dark palette.
            background: Rectangle {
                implicitWidth: 120
                implicitHeight: 24
                radius: 2
                color: bar.palette.base
                border.color: Style.outline(bar.palette)
            }
        }

        Label {
            id: caption
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Matching photos with iCloud Photos…")
            font: Style.body
            color: Style.secondary(palette)
            // The bar's name.
            Accessible.ignored: true
        }
    }
}
