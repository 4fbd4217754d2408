import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// One person or pet in the list: tick box, kind, editable name with its
// note, photo count. Edits go straight into the model's row; the row is
// dimmed while unticked but stays fully usable.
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
    required property string kind
    required property int photoCount
    required property string note
    required property string face
    required property bool favorite
    required property string photosName
    // How many rows the list shows, for the row's place among them.
    property int rowsShown: 0
    // What the list has to say to whoever has focus in the row right now.
    property string announcement: ""
    // Kept by the view for rows scrolled in later.
    property bool pooled: false

    // Screen readers hear the row as one item of the list: the name, then
    // its place in the list, the photo count and the note.
    readonly property string heardName: name.trim().length > 0 ? name : photosName
    readonly property string heardDescription:
        qsTr("%1 of %2").arg(index + 1).arg(rowsShown) + ", " + photoCountText
        + (note.length > 0 ? ", " + note : "")
    readonly property string photoCountText: qsTr("%Ln photo(s)", "", photoCount)

    readonly property url kindSymbol: ({ person: "icons/person.svg", cat: "icons/cat.svg", dog: "icons/dog.svg" })[kind]
                                      ?? "icons/pawprint.svg"

    // Keyboard focus leaves the row: forward past its name field, or back
    // before its tick box.
    signal tabbedOut(bool forward)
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

    function focusFirst() { tick.forceActiveFocus(Qt.TabFocusReason) }
    function focusLast() { nameField.forceActiveFocus(Qt.TabFocusReason) }

    readonly property int verticalPadding: 3
    readonly property int horizontalPadding: 8

    opacity: include ? 1 : 0.45
    // A row the view keeps for later is neither drawn nor heard.
    visible: !pooled
    ListView.onPooled: pooled = true
    ListView.onReused: pooled = false

    Accessible.role: Accessible.ListItem
    Accessible.name: heardName
    Accessible.description: heardDescription
    implicitWidth: layout.implicitWidth + 2 * horizontalPadding
    implicitHeight: layout.implicitHeight + 2 * verticalPadding

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint, button) => row.menuAsked(eventPoint.position)
    }

    Rectangle {
        objectName: "rowBackground"
        anchors.fill: parent
        radius: 4
        color: row.index % 2 === 0 ? row.palette.base : row.palette.alternateBase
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
            onToggled: row.model.include = checked
            Accessible.name: row.heardName
            Accessible.description: activeFocus ? row.announcement : ""
            Keys.onBacktabPressed: event => row.tabbedOut(false)
            Keys.onPressed: event => row.handleKey(event)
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
            Accessible.name: ({ person: qsTr("Person"), cat: qsTr("Cat"), dog: qsTr("Dog") })[row.kind]
                             ?? qsTr("Other")

            // A look at the person's photos, to tell namesakes apart.
            TapHandler {
                objectName: "faceTap"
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
                visible: kindSlot.faceShown && row.kind !== "person"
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
                // Line breaks and invisible characters show as marks: the
                // field shows every character that goes to the phone.
                text: ShownName.marked(row.name)
                placeholderText: qsTr("Name")
                font: Style.bodyMedium
                background: null
                leftPadding: 0
                rightPadding: 0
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
                // Return only ends the edit; this screen has no default button.
                onAccepted: focus = false
                Keys.onTabPressed: event => row.tabbedOut(true)
                Keys.onPressed: event => row.handleKey(event)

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
