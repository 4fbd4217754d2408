import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// What the last save wrote, and how the phone picks it up. No default
// button here: Return presses the focused button only, which as the screen
// comes is the first one, showing the file. Back to List keeps the ticks and
// names; only Start Over reads the library again.
Card {
    id: screen

    required property ImporterModel importer
    // The first button has focus when the screen comes.
    readonly property Item firstControl: showInFinder
    // Qt 6.4's qmllint knows no 64-bit integer type; to QML these are numbers.
    readonly property real savedNames: importer.savedNames // qmllint disable type
    readonly property real savedPhotos: importer.savedPhotos // qmllint disable type
    readonly property real unmatched: importer.unmatched // qmllint disable type
    // The name of the file written, which is what the phone lists.
    readonly property string savedFileName: screen.importer.savedFileName

    SymbolLabel {
        id: heading
        Layout.fillWidth: true
        source: "icons/checkmark-circle.svg"
        text: qsTr("Saved for your iPhone")
        font: Style.headline
        color: Style.green(palette)
    }

    Label {
        id: counts
        objectName: "counts"
        Layout.fillWidth: true
        // People as a plain number, photos in the locale's format.
        text: qsTr("%n people and pets", "", screen.savedNames) + " · "
              + qsTr("%Ln photo(s)", "", screen.savedPhotos)
        wrapMode: Text.Wrap
        font: Style.title3Medium
    }

    Label {
        id: unmatchedLine
        objectName: "unmatched"
        Layout.fillWidth: true
        visible: screen.unmatched >= 1
        text: qsTr("%Ln photo(s) aren't in iCloud Photos, so they stay out.", "", screen.unmatched)
        wrapMode: Text.Wrap
        font: Style.body
        color: Style.secondary(palette)
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        Label {
            id: openOnPhone
            Layout.fillWidth: true
            text: qsTr("On your iPhone, open Wendlecast.")
            wrapMode: Text.Wrap
            font: Style.body
        }

        Label {
            id: restoreHint
            Layout.fillWidth: true
            objectName: "restoreHint"
            textFormat: Text.PlainText
            text: qsTr("If it backs up to this folder in iCloud Drive, the names come in by themselves. If not: Settings → Restore from a backup file → choose “%1”.")
                      .arg(ShownName.isolated(screen.savedFileName))
            wrapMode: Text.Wrap
            font: Style.body
            color: Style.secondary(palette)
        }
    }

    RowLayout {
        StandardButton {
            id: showInFinder
            objectName: "showInFinder"
            // It tells a screen reader what was saved and how the phone
            // picks it up.
            Accessible.description: heading.text + "\n" + counts.text
                                    + (screen.unmatched >= 1 ? "\n" + unmatchedLine.text : "")
                                    + "\n" + openOnPhone.text + "\n" + restoreHint.text
                                    + (screen.importer.unshownFolder !== "" ? "\n" + unshownFolder.text : "")
            // The file manager's name is the platform's to give.
            text: screen.importer.revealButtonText
            onClicked: screen.importer.showInFinder()
        }

        StandardButton {
            objectName: "backToList"
            text: qsTr("Back to List")
            onClicked: screen.importer.backToList()
        }

        StandardButton {
            objectName: "startOver"
            text: qsTr("Start Over")
            onClicked: screen.importer.read()
        }
    }

    // Where to look when no file manager could show the file.
    Label {
        id: unshownFolder
        objectName: "unshownFolder"
        Layout.fillWidth: true
        visible: screen.importer.unshownFolder !== ""
        text: qsTr("No file manager could show the file. It's in the folder “%1”.")
                  .arg(ShownName.isolated(screen.importer.unshownFolder))
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Style.body
        color: Style.secondary(palette)
    }
}
