import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// One person or pet in the list: tick box, kind, editable name with its
// note, photo count. Edits go straight into the model's row; the row is
// dimmed while unticked but stays fully usable. A click anywhere on the row
// but its name ticks it; the name shows a frame under the pointer, the sign
// that a click there renames.
//
// A plain item rather than a Control: with a screen reader listening, Qt
// 6.4 crashes taking apart a list whose rows are Controls (the view deletes
// its rows from its own destructor, and a Control row's child is gone by
// then while still listed as its child).
Item {
    id: row

    required property int index
    required property var model
    required property string name
    required property bool include
    required property int kind // a RowListModel.Kind
    required property int photoCount
    required property string note
    required property string face
    required property bool favorite
    required property string photosName
    // How many rows the list shows, for the row's place among them.
    property int rowsShown: 0
    // What the list has to say while the row has focus.
    property string announcement: ""
    // Kept by the view for rows scrolled in later.
    property bool pooled: false

    // Whether the row is the list's current row while the list has focus.
    property bool marked: false
    // The name when its editing began, which Escape brings back.
    property string nameBefore: ""

    // Screen readers hear the row as one item of the list: the name, then
    // its place in the list, the photo count and the note. News of the
    // screen told while the row has focus takes the description's place
    // until focus moves on. A ticked row goes out as checked; Qt 6.4's
    // bridge sends no "checkable", without which readers say nothing of an
    // unticked row, so the description says it.
    readonly property string heardName: name.trim().length > 0 ? name : photosName
    readonly property string heardDescription:
        (include ? "" : qsTr("not ticked") + ", ") + qsTr("%1 of %2").arg(index + 1).arg(rowsShown)
        + ", " + photoCountText + (note.length > 0 ? ", " + note : "")
    readonly property string photoCountText: qsTr("%Ln photo(s)", "", photoCount)

    readonly property url kindSymbol: {
        switch (kind) {
        case RowListModel.Person: return "icons/person.svg"
        case RowListModel.Cat: return "icons/cat.svg"
        case RowListModel.Dog: return "icons/dog.svg"
        default: return "icons/pawprint.svg"
        }
    }
    readonly property bool editing: nameField.activeFocus

    // The row was clicked or ticked: it becomes current, with the list focused.
    signal chosen()
    // Its name field took focus.
    signal editStarted()
    // Tab or Shift+Tab in the name field: focus leaves the list.
    signal leaving(bool forward)
    signal undoRequested()
    signal renameEnded()
    // The user asks to see the person's photos: a click on the face, or
    // Ctrl+Return. Or for the row's menu, at a point in the row: a right
    // click, the menu key or Shift+F10.
    signal photosAsked()
    signal menuAsked(point at)

    function handleKey(event) {
        const enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        if (enter && (event.modifiers & Qt.ControlModifier)) {
            event.accepted = true
            photosAsked()
        } else if (event.key === Qt.Key_Menu
                   || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            event.accepted = true
            menuAsked(Qt.point(nameField.x + layout.x, row.height))
        }
    }

    function toggle() { row.model.include = !row.include }

    // The row becomes the current one, with the focus on it.
    function choose() {
        row.chosen()
        row.forceActiveFocus(Qt.MouseFocusReason)
    }

    // Return in the name field: back to the row with the name kept, or,
    // with Ctrl, a look at the person's photos.
    function endRename(event) {
        if (event.modifiers & Qt.ControlModifier)
            row.photosAsked()
        else
            row.forceActiveFocus(Qt.OtherFocusReason)
    }

    function rename() {
        nameField.forceActiveFocus(Qt.OtherFocusReason)
        nameField.selectAll()
    }

    readonly property int verticalPadding: 3
    readonly property int horizontalPadding: 8

    opacity: include ? 1 : 0.45
    // A row the view keeps for later is neither drawn nor heard.
    visible: !pooled
    ListView.onPooled: pooled = true
    ListView.onReused: pooled = false

    Accessible.role: Accessible.ListItem
    Accessible.name: heardName
    Accessible.description: activeFocus && announcement.length > 0 ? announcement : heardDescription
    Accessible.checkable: true
    Accessible.checked: include
    // It takes focus as the list's current row, which Qt 6.4 does not
    // tell for a plain item.
    Accessible.focusable: true
    implicitWidth: layout.implicitWidth + 2 * horizontalPadding
    implicitHeight: layout.implicitHeight + 2 * verticalPadding

    // Under everything else in the row: the tick box and the name take
    // their own clicks, and a click anywhere else comes here.
    MouseArea {
        objectName: "rowArea"
        anchors.fill: parent
        onClicked: {
            row.toggle()
            row.choose()
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint, button) => row.menuAsked(eventPoint.position)
    }

    Rectangle {
        objectName: "rowBackground"
        readonly property color rest: row.index % 2 === 0 ? row.palette.base : row.palette.alternateBase
        anchors.fill: parent
        radius: 4
        color: rowHover.hovered ? Style.mix(rest, row.palette.highlight, 0.12) : rest

        FocusRing {
            objectName: "currentMark"
            anchors.margins: 1
            controlRadius: 3
            shown: row.marked
            dimmed: !row.include
        }
    }

    HoverHandler {
        id: rowHover
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: row.horizontalPadding
        anchors.rightMargin: row.horizontalPadding
        anchors.topMargin: row.verticalPadding
        anchors.bottomMargin: row.verticalPadding
        spacing: 12

        TickBox {
            id: tick
            objectName: "tick"
            dimmed: !row.include
            checked: row.include
            // The list is the one stop of the Tab chain; a click on the box
            // makes its row current instead.
            focusPolicy: Qt.NoFocus
            activeFocusOnTab: false
            onToggled: {
                row.model.include = checked
                row.choose()
            }
            Accessible.name: row.heardName
        }

        // The kind's slot: the person's face once its picture has come, the
        // kind symbol while it loads and when there is none. On a pet's face
        // a small badge keeps its kind readable. Screen readers hear the kind
        // either way.
        Item {
            id: kindSlot
            objectName: "kindSlot"

            // A photo without a readable render is answered with an empty
            // picture rather than an error, which Qt would log for every row.
            readonly property bool faceShown: facePicture.status === Image.Ready
                                              && facePicture.implicitWidth > 0
            // The face is asked for at this size times the screen's pixel ratio,
            // fixed so that the layout settling cannot ask for it twice.
            readonly property int side: 28

            Layout.preferredWidth: side
            Layout.preferredHeight: side
            Layout.alignment: Qt.AlignVCenter
            Accessible.role: Accessible.Graphic
            Accessible.name: {
                switch (row.kind) {
                case RowListModel.Person: return qsTr("Person")
                case RowListModel.Cat: return qsTr("Cat")
                case RowListModel.Dog: return qsTr("Dog")
                default: return qsTr("Other")
                }
            }

            // A look at the person's photos, to tell namesakes apart. The tap
            // is the face's alone: the click does not tick the row as well.
            TapHandler {
                objectName: "faceTap"
                gesturePolicy: TapHandler.WithinBounds
                onTapped: row.photosAsked()
            }

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }

            Symbol {
                objectName: "kindIcon"
                anchors.centerIn: parent
                size: 16
                visible: !kindSlot.faceShown
                color: Style.secondary(row.palette)
                source: row.kindSymbol
                Accessible.ignored: true
            }

            Image {
                id: facePicture
                objectName: "face"
                anchors.fill: parent
                // Asked for once the row can be seen: a list made behind the
                // screen shown comes to the front without waiting on faces,
                // which fill in afterwards.
                source: row.visible ? row.face : ""
                sourceSize.width: kindSlot.side
                sourceSize.height: kindSlot.side
                asynchronous: true
                visible: kindSlot.faceShown
                Accessible.ignored: true
            }

            Rectangle {
                objectName: "kindBadge"
                visible: kindSlot.faceShown && row.kind !== RowListModel.Person
                width: 14
                height: 14
                radius: 7
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: -3
                anchors.bottomMargin: -1
                color: row.palette.base
                border.color: Style.divider(row.palette)

                Symbol {
                    anchors.centerIn: parent
                    size: 9
                    color: Style.secondary(row.palette)
                    source: row.kindSymbol
                    Accessible.ignored: true
                }
            }
        }


        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            TextField {
                id: nameField
                objectName: "nameField"
                Layout.fillWidth: true
                activeFocusOnTab: false
                // Clicks and the pointer reach the field only over the name
                // itself, so that a click beside it ticks the row like a
                // click anywhere else on it; being edited, the whole field.
                containmentMask: activeFocus ? null : nameExtent
                // Line breaks and invisible characters show as marks: the
                // field shows every character that goes to the phone.
                text: ShownName.marked(row.name)
                placeholderText: qsTr("Name")
                font: Style.bodyMedium
                background: null
                leftPadding: 0
                // Room for the cursor after the last letter.
                rightPadding: 2
                topPadding: 2
                bottomPadding: 2
                // Names keep to the column's leading edge in every script,
                // where the note below them starts too.
                horizontalAlignment: TextInput.AlignLeft
                // While not edited, a name too long for the column shows its
                // beginning and its end in the text drawn over the field.
                color: activeFocus || !shownName.truncated ? palette.text : "transparent"
                // Named after who it is, not after what is typed: the text is
                // the field's value, and a name that changed with every key
                // would be read out whole again for each one.
                Accessible.name: qsTr("Name of %1").arg(row.photosName)
                Accessible.description: activeFocus ? row.announcement : ""
                // Every keystroke reaches the model at once. The model answers
                // with a change of this one row, so focus and cursor stay.
                onTextEdited: row.model.name = ShownName.edited(row.name, text)
                onActiveFocusChanged: {
                    if (activeFocus) {
                        row.nameBefore = row.name
                        row.editStarted()
                        return
                    }
                    // The list, once focused again, comes back to the row
                    // rather than to editing its name; from a popup over the
                    // list, though, focus comes back to where it was.
                    if (focus && focusReason !== Qt.PopupFocusReason)
                        row.focus = true
                    row.renameEnded()
                }
                // Return keeps the name and goes back to the row; this
                // screen has no default button. Escape brings back the name
                // the editing began with.
                Keys.onReturnPressed: event => row.endRename(event)
                Keys.onEnterPressed: event => row.endRename(event)
                Keys.onEscapePressed: {
                    if (row.name !== row.nameBefore)
                        row.model.name = row.nameBefore
                    row.forceActiveFocus(Qt.OtherFocusReason)
                }
                Keys.onTabPressed: {
                    row.focus = true
                    row.leaving(true)
                }
                Keys.onBacktabPressed: {
                    row.focus = true
                    row.leaving(false)
                }
                // The field's own undo would part its text from the row's name.
                Keys.onPressed: event => {
                    if (event.matches(StandardKey.Undo)) {
                        row.undoRequested()
                        event.accepted = true
                        return
                    }
                    row.handleKey(event)
                }

                // A right click on the name asks for the row's menu too, which
                // the field would otherwise take for itself.
                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: (eventPoint, button) => row.menuAsked(nameField.mapToItem(row, eventPoint.position))
                }

                Text {
                    id: shownName
                    objectName: "shownName"
                    x: nameField.leftPadding
                    y: nameField.topPadding
                    width: nameField.width - nameField.leftPadding - nameField.rightPadding
                    height: nameField.height - nameField.topPadding - nameField.bottomPadding
                    visible: !nameField.activeFocus && truncated
                    text: nameField.text
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font: nameField.font
                    color: nameField.palette.text
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                }

                HoverHandler {
                    id: hover
                }

                // The part of the field the name, or its placeholder, covers.
                Item {
                    id: nameExtent
                    height: nameField.height
                    width: Math.min(nameField.width,
                                    Math.max(nameField.contentWidth + nameField.leftPadding
                                             + nameField.rightPadding, nameField.implicitWidth))
                }

                // The sign that the name can be renamed.
                Rectangle {
                    objectName: "nameHoverFrame"
                    anchors.fill: nameExtent
                    anchors.leftMargin: -4
                    anchors.rightMargin: -4
                    radius: 3
                    color: "transparent"
                    border.width: 1
                    border.color: Style.outline(nameField.palette)
                    visible: hover.hovered && !nameField.activeFocus
                }

                // Made only for a name that does not fit: a tip is a popup of
                // its own, and one in every row would slow the list down. A
                // Loader holds items only, hence the item around it. The tip
                // reaches the row through the ids of this file, which qmllint
                // cannot follow into a component; binding the component to
                // this file would let it, but Qt 6.4's Loader refuses to make
                // a bound component ("outside its creation context").
                Loader {
                    active: shownName.truncated
                    sourceComponent: Item {
                        ToolTip {
                            id: wholeName
                            objectName: "wholeName"
                            parent: nameField // qmllint disable unqualified
                            visible: hover.hovered && shownName.truncated && !nameField.activeFocus // qmllint disable unqualified
                            delay: 500
                            text: nameField.text // qmllint disable unqualified
                            width: Math.min(implicitWidth, row.width) // qmllint disable unqualified
                            contentItem: Label {
                                text: wholeName.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Style.body
                            }
                        }
                    }
                }

                FocusRing {
                    shown: nameField.activeFocus
                    dimmed: !row.include
                }
            }

            Label {
                objectName: "note"
                Layout.fillWidth: true
                visible: row.note.length > 0
                text: row.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font: Style.caption
                color: Style.secondary(palette)
                // The row's description says it.
                Accessible.ignored: true
            }
        }

        Item {
            Layout.preferredWidth: 8
        }

        // The note says it in words, and screen readers read the note.
        Symbol {
            objectName: "favoriteStar"
            visible: row.favorite
            size: 12
            Layout.preferredWidth: size
            Layout.preferredHeight: size
            Layout.alignment: Qt.AlignVCenter
            color: Style.yellow(row.palette)
            source: "icons/star.svg"
            Accessible.ignored: true
        }

        Label {
            objectName: "photoCount"
            text: Style.tabular(row.photoCountText)
            textFormat: Text.StyledText
            font: Style.body
            color: Style.secondary(palette)
            // The row's description says it.
            Accessible.ignored: true
        }
    }
}
