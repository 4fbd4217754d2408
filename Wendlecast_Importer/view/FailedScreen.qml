import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// A reading that failed, told in its own words, and the way to read again.
Card {
    id: screen

    required property ImporterModel importer
    // The way on has focus when the screen comes, and tells a screen reader
    // what failed.
    readonly property Item firstControl: tryAgain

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
            id: tryAgain
            objectName: "tryAgain"
            Accessible.description: message.text
            text: qsTr("Try Again")
            highlighted: true // the default button
            onClicked: screen.importer.read()
        }

        // A library kept elsewhere, or the right one after this one failed.
        // Nothing of the user's is lost: a failed reading shows no list.
        StandardButton {
            objectName: "openLibrary"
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
        // Not while the screen is on its way out.
        enabled: screen.enabled
        onActivated: tryAgain.clicked()
    }
}
