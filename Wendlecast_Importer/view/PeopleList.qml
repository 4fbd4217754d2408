pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// The list stage: a search field, every person and pet that was read (or
// those the search finds), and the bar that counts the choice, selects
// everyone or no one (while searching: those found), and starts the save.
ColumnLayout {
    id: screen

    required property ImporterModel importer
    // The order and the rows to show, as the user last picked them.
    required property ListChoice choice
    // Where focus goes when the screen comes.
    readonly property Item firstControl: searchField
    // Qt 6.4's qmllint knows no 64-bit integer type; to QML it is a number.
    readonly property real chosenPhotos: importer.chosenPhotos // qmllint disable type

    // Whether the rows on screen are made: until then the window goes on
    // showing the screen before this one.
    readonly property bool ready: rowsLoader.status === Loader.Ready
    readonly property PeopleRows rows: rowsLoader.item as PeopleRows
    readonly property int rowCount: rows === null ? 0 : rows.count

    // What the screen has to say to a screen reader user now: how many the
    // search finds once typing pauses, the chosen count once a tick changes
    // it. The control with focus carries it as its description, which
    // screen readers read out as it changes; moving on clears it, so that
    // the next control is not described with old news.
    property string announcement: ""
    // The count last told; the one the screen comes with goes untold.
    property string countAnnounced: ""
    Component.onCompleted: countAnnounced = countLine.plainText

    function announceCount() {
        if (countLine.plainText === countAnnounced)
            return
        countAnnounced = countLine.plainText
        announcement = countLine.plainText
    }

    Connections {
        target: screen.importer
        // The count is whole once every row of a Select All is written.
        function onSelectionChanged() { countSettled.restart() }
    }

    Timer {
        id: countSettled
        interval: 0
        onTriggered: screen.announceCount()
    }

    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() { screen.announcement = "" }
    }

    // Typing has paused once this runs out.
    Timer {
        id: typingPaused
        interval: 700
        onTriggered: screen.announcement = shown.searching
                     ? qsTr("%n people and pets match", "", screen.rowCount) : ""
    }

    Binding {
        target: screen.rows
        property: "announcement"
        value: screen.announcement
        when: screen.rows !== null
    }

    function focusRow(index, first) {
        return rows !== null && rows.focusRow(index, first)
    }

    spacing: 0

    // The rows the search lets through; every row while nothing is typed.
    RowSearchModel {
        id: shown
        rows: screen.importer.rows
        search: searchField.text
        order: screen.choice.order
        show: screen.choice.show
    }

    Shortcut {
        sequence: "Ctrl+F"
        onActivated: {
            searchField.forceActiveFocus(Qt.ShortcutFocusReason)
            searchField.selectAll()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 10
        Layout.bottomMargin: 10
        spacing: 8

        TextField {
            id: searchField
            objectName: "search"
            Layout.fillWidth: true
            placeholderText: qsTr("Search")
            font: Style.body
            Accessible.name: placeholderText
            Accessible.description: activeFocus ? screen.announcement : ""
            onTextEdited: typingPaused.restart()
            // Escape empties the field; an empty field lets Escape go on.
            Keys.onEscapePressed: event => {
                if (text.length > 0)
                    clear()
                else
                    event.accepted = false
            }
            Keys.onTabPressed: event => viewButton.forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: event => (saveButton.enabled ? saveButton : selectButton).forceActiveFocus(Qt.BacktabFocusReason)

            // Fusion's field, with a frame that shows in a dark palette too and
            // focus shown as on every other control.
            background: Rectangle {
                implicitWidth: 120
                implicitHeight: 24
                radius: 2
                color: searchField.palette.base
                border.color: Style.outline(searchField.palette)

                FocusRing {
                    shown: searchField.activeFocus
                }
            }
        }

        ViewMenuButton {
            id: viewButton
            choice: screen.choice
            Keys.onTabPressed: event => {
                if (!screen.focusRow(0, true))
                    selectButton.forceActiveFocus(Qt.TabFocusReason)
            }
            Keys.onBacktabPressed: event => searchField.forceActiveFocus(Qt.BacktabFocusReason)
        }
    }

    Divider {
        Layout.fillWidth: true
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: palette.base

        // The rows are made over several frames, behind the screen shown
        // before this one: made in one go, the rows on screen take longer
        // than a frame. The window shows this screen once they are made.
        Loader {
            id: rowsLoader
            anchors.fill: parent
            asynchronous: true
            Component.onCompleted: setSource("PeopleRows.qml", {
                rows: shown, before: viewButton, after: selectButton
            })
        }

        // The typed text is isolated and its invisible characters marked,
        // so that neither another script nor a pasted direction control
        // can reorder the sentence around it.
        Label {
            objectName: "noMatch"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 48)
            visible: shown.narrowed && screen.ready && screen.rowCount === 0
            text: shown.searching
                  ? qsTr("No people or pets match “%1”.").arg(ShownName.isolated(searchField.text))
                  : shown.show === RowSearchModel.Pets ? qsTr("There are no pets in the list.")
                                                      : qsTr("There are no people in the list.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Style.body
            color: Style.secondary(palette)
        }
    }

    Divider {
        Layout.fillWidth: true
    }

    RowLayout {
        objectName: "bar"
        Layout.fillWidth: true
        Layout.margins: 16
        spacing: 12

        StandardButton {
            id: selectButton
            objectName: "selectAll"
            // While searching or showing only some, the rows shown are the
            // ones it ticks or unticks.
            readonly property bool allChosen: shown.narrowed ? shown.allIncluded
                                                              : screen.importer.allChosen
            text: allChosen ? unselectTitle.text : selectTitle.text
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

            Accessible.description: activeFocus ? screen.announcement : ""
            onClicked: {
                if (shown.narrowed)
                    shown.setAllIncluded(!allChosen)
                else
                    screen.importer.setAll(!allChosen)
            }
            Keys.onBacktabPressed: event => {
                if (!screen.focusRow(screen.rowCount - 1, false))
                    viewButton.forceActiveFocus(Qt.BacktabFocusReason)
            }
            Keys.onTabPressed: event => {
                if (saveButton.enabled)
                    event.accepted = false
                else
                    searchField.forceActiveFocus(Qt.TabFocusReason)
            }
        }

        Label {
            id: countLine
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
            Accessible.description: activeFocus ? screen.announcement : ""
            onClicked: screen.importer.save()
            Keys.onTabPressed: event => searchField.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    // A row's photos, and the row's menu, made once for the screen.
    PhotosPopup {
        id: photosPopup
        rows: screen.importer.rows
    }

    Menu {
        id: rowMenu
        objectName: "rowMenu"

        property real person: -1
        property string name
        property int photoCount

        MenuItem {
            objectName: "showPhotos"
            text: qsTr("Show Photos")
            onTriggered: photosPopup.showPerson(rowMenu.person, rowMenu.name, rowMenu.photoCount)
        }
    }

    Connections {
        target: screen.rows
        function onPhotosAsked(person, name, photoCount) {
            photosPopup.showPerson(person, name, photoCount)
        }
        function onMenuAsked(row, at, person, name, photoCount) {
            rowMenu.person = person
            rowMenu.name = name
            rowMenu.photoCount = photoCount
            rowMenu.parent = row
            rowMenu.popup(at.x, at.y)
        }
    }
}
