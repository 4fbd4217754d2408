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
    // Made behind the screen shown, the screen is hidden but enabled, and a
    // shortcut of Qt's answers in a hidden or disabled item all the same.
    readonly property bool takesInput: visible && enabled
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

    function focusRows() {
        if (rows !== null && rows.count > 0)
            rows.forceActiveFocus(Qt.OtherFocusReason)
    }

    // Takes back the last edit of the rows and shows the row it wrote.
    function undo() {
        const row = importer.undo()
        if (row >= 0 && rows !== null)
            rows.showSourceRow(row)
    }

    spacing: 0

    // The rows the search lets through; every row while nothing is typed.
    // The search is set from the field rather than bound to it, so that the
    // list knows where it was before the rows change.
    RowSearchModel {
        id: shown
        rows: screen.importer.rows
        order: screen.choice.order
        show: screen.choice.show
    }

    Shortcut {
        id: findShortcut
        sequence: "Ctrl+F"
        enabled: screen.takesInput
        onActivated: {
            searchField.forceActiveFocus(Qt.ShortcutFocusReason)
            searchField.selectAll()
        }
    }

    Shortcut {
        id: saveShortcut
        sequence: "Ctrl+S"
        enabled: screen.takesInput
        onActivated: if (saveButton.enabled) saveButton.clicked()
    }

    // In a text field, Ctrl+Z is the field's: the search field takes back
    // its typing, a name field its rename.
    Shortcut {
        id: undoShortcut
        sequence: "Ctrl+Z"
        enabled: screen.takesInput
        onActivated: screen.undo()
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
            // Longer than any name, short enough that a paste of a page costs
            // nothing to search and shows in a line.
            maximumLength: 200
            Accessible.name: placeholderText
            // What the list holds, as focus comes to the field: it stays as
            // it was while the field has focus, so that typing does not have
            // it read out again for every key.
            property string summary
            Accessible.description: screen.announcement.length > 0 && activeFocus ? screen.announcement
                                                                                  : summary

            Binding on summary {
                when: !searchField.activeFocus
                restoreMode: Binding.RestoreNone
                value: (shown.searching ? qsTr("%n people and pets match", "", screen.rowCount)
                                        : qsTr("%n people and pets in the list", "", screen.rowCount))
                       + ", " + countLine.plainText
            }

            hoverEnabled: true
            ToolTip.visible: hovered && !activeFocus
            ToolTip.delay: 700
            ToolTip.text: qsTr("%1 (%2)", "a control's title and its shortcut")
                              .arg(placeholderText).arg(findShortcut.nativeText)
            onTextChanged: {
                const view = screen.rows
                if (view !== null)
                    view.searchChanging()
                shown.search = text
                if (view !== null)
                    view.searchChanged()
                typingPaused.restart()
            }
            // Escape empties the field and goes back to the list; an empty
            // field lets Escape go on. Return and Down go to the rows found.
            Keys.onEscapePressed: event => {
                if (text.length === 0) {
                    event.accepted = false
                    return
                }
                clear()
                screen.focusRows()
            }
            Keys.onReturnPressed: screen.focusRows()
            Keys.onEnterPressed: screen.focusRows()
            Keys.onDownPressed: screen.focusRows()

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
            Component.onCompleted: setSource("PeopleRows.qml", { rows: shown })
        }

        Connections {
            target: screen.rows
            function onTyped(text) {
                searchField.forceActiveFocus(Qt.OtherFocusReason)
                searchField.text = text
            }
            function onUndoRequested() { screen.undo() }
            function onRenameEnded() { screen.importer.endRename() }
            function onPhotosAsked(person, name, photoCount) {
                screen.showPhotos(person, name, photoCount)
            }
            function onMenuAsked(row, at, person, name, photoCount) {
                screen.showRowMenu(row, at, person, name, photoCount)
            }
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
            // However long the search, the sentence keeps to two lines.
            maximumLineCount: 2
            elide: Text.ElideRight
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
            // ones it ticks or unticks; with none shown there is nothing for
            // it to do.
            readonly property bool allChosen: shown.narrowed ? screen.rowCount > 0 && shown.allIncluded
                                                             : screen.importer.allChosen
            enabled: !shown.narrowed || screen.rowCount > 0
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

        StandardButton {
            id: undoButton
            objectName: "undo"
            text: qsTr("Undo")
            enabled: screen.importer.canUndo
            ToolTip.visible: hovered
            ToolTip.delay: 700
            ToolTip.text: qsTr("%1 (%2)", "a control's title and its shortcut")
                              .arg(qsTr("Undo the last change")).arg(undoShortcut.nativeText)
            onClicked: screen.undo()
        }

        ProminentButton {
            id: saveButton
            objectName: "save"
            text: qsTr("Save for iPhone…")
            enabled: screen.importer.chosenCount > 0
            Accessible.description: activeFocus ? screen.announcement : ""
            ToolTip.visible: hovered
            ToolTip.delay: 700
            ToolTip.text: qsTr("%1 (%2)", "a control's title and its shortcut")
                              .arg(text).arg(saveShortcut.nativeText)
            onClicked: screen.importer.save()
        }
    }

    // A row's photos and the row's menu are made the first time they are
    // asked for, and kept: made with the screen, they would lengthen the
    // step in which the list first appears, for popups many never open.
    property PhotosPopup photosPopup: null
    property RowMenu rowMenu: null

    function showPhotos(person, name, photoCount) {
        if (photosPopup === null)
            photosPopup = photosPopupMaker.createObject(screen, { parent: screen }) as PhotosPopup
        photosPopup.showPerson(person, name, photoCount)
    }

    function showRowMenu(row, at, person, name, photoCount) {
        if (rowMenu === null)
            rowMenu = rowMenuMaker.createObject(screen) as RowMenu
        rowMenu.person = person
        rowMenu.name = name
        rowMenu.photoCount = photoCount
        rowMenu.parent = row
        rowMenu.popup(at.x, at.y)
    }

    Component {
        id: photosPopupMaker

        PhotosPopup {
            rows: screen.importer.rows
        }
    }

    Component {
        id: rowMenuMaker

        RowMenu {
            id: menu

            MenuItem {
                objectName: "showPhotos"
                text: qsTr("Show Photos")
                onTriggered: screen.showPhotos(menu.person, menu.name, menu.photoCount)
            }
        }
    }
}
