import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// A failure from reading or saving, told in its own words.
Card {
    id: screen

    required property ImporterModel importer

    Label {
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
            text: qsTr("Try Again")
            highlighted: true // the default button
            onClicked: screen.importer.read()
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: tryAgain.clicked()
    }
}
