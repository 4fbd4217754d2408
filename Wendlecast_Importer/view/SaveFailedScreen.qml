import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// A save that failed, told in its own words. The rows are the user's still,
// so the ways on keep them: back to the list, or the save panel again for
// another place. Reading again, which would throw every tick and name away,
// is not among them.
Card {
    id: screen

    required property ImporterModel importer
    // The way on has focus when the screen comes, and tells a screen reader
    // what failed.
    readonly property Item firstControl: backToList

    Label {
        id: message
        objectName: "message"
        Layout.fillWidth: true
        // The message comes from the system: never markup, never a
        // translation key.
        text: screen.importer.stageMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Style.body
    }

    RowLayout {
        StandardButton {
            id: backToList
            objectName: "backToList"
            Accessible.description: message.text
            text: qsTr("Back to List")
            highlighted: true // the default button
            onClicked: screen.importer.backToList()
        }

        StandardButton {
            objectName: "saveElsewhere"
            text: qsTr("Save Elsewhere…")
            onClicked: screen.importer.save()
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        // Not while the screen is on its way out.
        enabled: screen.enabled
        onActivated: backToList.clicked()
    }
}
