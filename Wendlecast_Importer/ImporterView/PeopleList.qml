pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// The list stage: every person and pet that was read, and the bar that
// counts the choice, selects everyone or no one, and starts the save.
ColumnLayout {
    id: screen

    required property ImporterModel importer
    // Qt 6.4's qmllint knows no 64-bit integer type; to QML it is a number.
    readonly property real chosenPhotos: importer.chosenPhotos // qmllint disable type

    spacing: 0

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: list.palette.base

        ListView {
            id: list
            objectName: "rows"

            // Keyboard focus walks the rows in order even when the view has
            // created their delegates out of order while scrolling.
            function focusRow(index, first) {
                if (index < 0 || index >= count)
                    return false
                positionViewAtIndex(index, ListView.Contain)
                const item = itemAtIndex(index)
                if (!item)
                    return false
                if (first)
                    item.focusFirst()
                else
                    item.focusLast()
                return true
            }

            anchors.fill: parent
            clip: true
            model: screen.importer.rows
            topMargin: 8
            bottomMargin: 8
            leftMargin: 10
            rightMargin: 10
            boundsBehavior: Flickable.StopAtBounds
            activeFocusOnTab: false

            ScrollBar.vertical: ScrollBar {}

            delegate: PersonRow {
                width: list.width - list.leftMargin - list.rightMargin
                onTabbedOut: forward => {
                    if (!list.focusRow(index + (forward ? 1 : -1), forward))
                        (forward || !saveButton.enabled ? selectButton : saveButton).forceActiveFocus(Qt.TabFocusReason)
                }
                onActiveFocusChanged: if (activeFocus) list.currentIndex = index
            }
        }
    }

    Divider {
        Layout.fillWidth: true
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 16
        spacing: 12

        StandardButton {
            id: selectButton
            objectName: "selectAll"
            text: screen.importer.allChosen ? unselectTitle.text : selectTitle.text
            // As wide as its longer title, so the count beside it keeps its
            // place when the title changes.
            Layout.preferredWidth: Math.max(implicitWidth,
                                            Math.ceil(Math.max(selectTitle.advanceWidth,
                                                               unselectTitle.advanceWidth))
                                            + leftPadding + rightPadding)

            TextMetrics {
                id: selectTitle
                font: selectButton.font
                text: qsTr("Select All")
            }

            TextMetrics {
                id: unselectTitle
                font: selectButton.font
                text: qsTr("Unselect All")
            }

            onClicked: screen.importer.setAll(!screen.importer.allChosen)
            Keys.onBacktabPressed: event => {
                if (!list.focusRow(list.count - 1, false))
                    event.accepted = false
            }
            Keys.onTabPressed: event => {
                if (saveButton.enabled || !list.focusRow(0, true))
                    event.accepted = false
            }
        }

        Label {
            objectName: "countLine"
            readonly property string plainText:
                qsTr("%1 chosen · %Ln photo(s)", "", screen.chosenPhotos)
                    .arg(Style.decimal(screen.importer.chosenCount))
            text: Style.tabular(plainText)
            textFormat: Text.StyledText
            font: Style.body
            color: Style.secondary(palette)
            Accessible.name: plainText
        }

        Item {
            Layout.fillWidth: true
        }

        ProminentButton {
            id: saveButton
            objectName: "save"
            text: qsTr("Save for iPhone…")
            enabled: screen.importer.chosenCount > 0
            onClicked: screen.importer.save()
            Keys.onTabPressed: event => {
                if (!list.focusRow(0, true))
                    event.accepted = false
            }
        }
    }
}
