import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// A failure from reading or saving, told in its own words. After a failed
// save the way on is back to the list as the user left it: reading again
// would throw away every tick and name.
Card {
    id: screen

    required property ImporterModel importer
    // The way on has focus when the screen comes, and tells a screen reader
    // what failed.
    readonly property Item firstControl: importer.saveFailed ? backToList : tryAgain

    Label {
        id: message
        objectName: "message"
        Layout.fillWidth: true
        // The message comes from the library or the system: never markup,
        // never a translation key.
        text: screen.importer.stageMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Style.body
    }

    RowLayout {
        StandardButton {
            id: backToList
            objectName: "backToList"
            visible: screen.importer.saveFailed
            Accessible.description: message.text
            text: qsTr("Back to List")
            highlighted: true // the default button
            onClicked: screen.importer.backToList()
        }

        StandardButton {
            id: tryAgain
            objectName: "tryAgain"
            visible: !screen.importer.saveFailed
            Accessible.description: message.text
            text: qsTr("Try Again")
            highlighted: true // the default button
            onClicked: screen.importer.read()
        }

        // A library kept elsewhere, or the right one after this one failed.
        // Nothing of the user's is lost: a failed reading shows no list.
        StandardButton {
            objectName: "openLibrary"
            visible: !screen.importer.saveFailed
            text: qsTr("Open Library…")
            onClicked: {
                const chosen = screen.importer.chooseLibrary()
                if (chosen !== "")
                    screen.importer.openLibrary(chosen)
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: screen.importer.saveFailed ? backToList.clicked() : tryAgain.clicked()
    }
}
