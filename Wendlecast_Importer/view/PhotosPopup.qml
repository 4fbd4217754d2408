pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// A look at one person's photos, so that the user can tell two rows of the
// same name apart: up to twelve of them, those with a render first, with
// the name and the count. It opens at once; the pictures fill in as the
// face provider reads them, and a photo without a render shows a
// placeholder of the same size. Escape or a click outside closes it.
Dialog {
    id: popup
    objectName: "photosPopup"

    required property RowListModel rows
    property string name
    property int photoCount
    // Where keyboard focus goes back to once the popup closes.
    property Item returnFocus: null

    // Shows the photos of the row whose person has this id.
    function showPerson(person, personName, count) {
        returnFocus = Window.window ? Window.window.activeFocusItem : null
        name = personName
        photoCount = count
        picked.show(person)
        open()
    }

    readonly property int side: 88

    modal: true
    // The list stays in view, and the dialog reads as belonging to it.
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    padding: 16
    topPadding: 12
    // Screen readers announce the dialog by this.
    title: name

    onOpened: {
        const first = tiles.count > 0 ? tiles.itemAt(0) : null
        if (first !== null)
            first.forceActiveFocus(Qt.PopupFocusReason)
        else
            closeButton.forceActiveFocus(Qt.PopupFocusReason)
    }
    onClosed: {
        picked.clear()
        if (returnFocus !== null)
            returnFocus.forceActiveFocus(Qt.PopupFocusReason)
        returnFocus = null
    }

    PersonPhotos {
        id: picked
        rows: popup.rows
    }

    // The dialog's title does not name it to screen readers in this Qt.
    AccessibleName {
        target: popup.contentItem.parent
        name: popup.name
    }

    header: ColumnLayout {
        spacing: 2

        Label {
            objectName: "photosName"
            Layout.fillWidth: true
            Layout.topMargin: 14
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: popup.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font: Style.headline
        }

        Label {
            objectName: "photosCount"
            readonly property int shown: Math.min(popup.photoCount, picked.shownAtMost)
            readonly property string plainText: shown < popup.photoCount
                ? qsTr("%1 of %Ln photo(s)", "", popup.photoCount).arg(Style.decimal(shown))
                : qsTr("%Ln photo(s)", "", popup.photoCount)
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: Style.tabular(plainText)
            textFormat: Text.StyledText
            font: Style.body
            color: Style.secondary(palette)
            Accessible.name: plainText
        }
    }

    ColumnLayout {
        spacing: 12

        GridLayout {
            objectName: "photosGrid"
            columns: 4
            rowSpacing: 6
            columnSpacing: 6

            Repeater {
                id: tiles
                model: Math.min(popup.photoCount, picked.shownAtMost)

                delegate: Rectangle {
                    id: tile
                    objectName: "photoTile"

                    required property int index
                    readonly property string source: picked.sources[index] ?? ""
                    // Ready with no picture: the photo has no render to show.
                    readonly property bool missing: picture.status === Image.Ready
                                                    && picture.implicitWidth === 0
                    readonly property bool shown: picture.status === Image.Ready && !missing

                    Layout.preferredWidth: popup.side
                    Layout.preferredHeight: popup.side
                    radius: 4
                    color: Style.mix(palette.window, palette.windowText, 0.1)
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Graphic
                    Accessible.name: missing ? qsTr("%1, photo %2, no preview").arg(popup.name).arg(index + 1)
                                             : qsTr("%1, photo %2").arg(popup.name).arg(index + 1)
                    Accessible.focusable: true

                    Image {
                        id: picture
                        objectName: "photoPicture"
                        anchors.fill: parent
                        source: tile.source
                        sourceSize.width: popup.side
                        sourceSize.height: popup.side
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        visible: tile.shown
                        Accessible.ignored: true
                    }

                    Symbol {
                        objectName: "photoPlaceholder"
                        anchors.centerIn: parent
                        size: 24
                        visible: tile.missing
                        color: Style.secondary(tile.palette)
                        source: "icons/photo.svg"
                        Accessible.ignored: true
                    }

                    FocusRing {
                        shown: tile.activeFocus
                    }
                }
            }
        }

        StandardButton {
            id: closeButton
            objectName: "closePhotos"
            Layout.alignment: Qt.AlignRight
            text: qsTr("Close")
            onClicked: popup.close()
        }
    }
}
