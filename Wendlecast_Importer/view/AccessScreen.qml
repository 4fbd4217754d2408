pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// How to give the program Full Disk Access, with the way to the settings.
Card {
    id: screen

    required property ImporterModel importer
    // The way on has focus when the screen comes.
    readonly property Item firstControl: openSettings
    readonly property list<string> steps: [
        qsTr("1. Click Open Settings."),
        qsTr("2. Turn on Wendlecast Importer in the list (or add it with +)."),
        qsTr("3. If macOS asks, choose Quit & Reopen. Otherwise click Try Again.")
    ]

    SymbolLabel {
        Layout.fillWidth: true
        id: heading
        source: "icons/lock-shield.svg"
        text: qsTr("Allow Full Disk Access")
        font: Style.headline
    }

    Label {
        id: explanation
        Layout.fillWidth: true
        text: qsTr("macOS keeps the Photos library private. To read the names in it (read only), Wendlecast Importer needs Full Disk Access:")
        wrapMode: Text.Wrap
        font: Style.body
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        Repeater {
            model: screen.steps

            Label {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                wrapMode: Text.Wrap
                font: Style.body
                color: Style.secondary(palette)
            }
        }
    }

    RowLayout {
        StandardButton {
            id: openSettings
            objectName: "openSettings"
            text: qsTr("Open Settings")
            // It tells a screen reader the whole screen.
            Accessible.description: heading.text + "\n" + explanation.text + "\n" + screen.steps[0] + "\n" + screen.steps[1]
                                    + "\n" + screen.steps[2]
                                    + (screen.importer.unshownFolder !== "" ? "\n" + unshownFolder.text : "")
            highlighted: true // the default button
            onClicked: screen.importer.openDiskAccessSettings()
        }

        StandardButton {
            objectName: "tryAgain"
            text: qsTr("Try Again")
            onClicked: screen.importer.read()
        }
    }

    // Where to go when no file manager could open the folder.
    Label {
        id: unshownFolder
        objectName: "unshownFolder"
        Layout.fillWidth: true
        visible: screen.importer.unshownFolder !== ""
        text: qsTr("No file manager could open the folder. It's at “%1”.")
                  .arg(ShownName.isolated(screen.importer.unshownFolder))
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Style.body
        color: Style.secondary(palette)
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: openSettings.clicked()
    }
}
