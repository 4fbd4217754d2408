pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Wendlecast.Core

// The rows of the list screen: every person and pet the search lets through.
ListView {
    id: list
    objectName: "rows"

    // The rows shown, and where focus goes before the first row and after
    // the last.
    required property RowSearchModel rows
    required property Item before
    required property Item after
    // What the screen has to say to whoever has focus in a row.
    property string announcement: ""

    // A row asks for its person's photos, or for its menu at a point in
    // the row.
    signal photosAsked(real person, string name, int photoCount)
    signal menuAsked(Item row, point at, real person, string name, int photoCount)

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

    clip: true
    model: rows
    topMargin: 8
    bottomMargin: 8
    leftMargin: 10
    rightMargin: 10
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: false
    // Rows scrolled away are kept for the rows scrolled in: making and
    // dropping a row for each one passing by leaves the script engine so
    // much to collect that a collection alone outlasts a frame.
    reuseItems: true

    Accessible.role: Accessible.List
    Accessible.name: qsTr("People and pets")

    ScrollBar.vertical: ScrollBar {
        Accessible.name: qsTr("Scroll people and pets")
    }

    delegate: PersonRow {
        id: personRow
        width: list.width - list.leftMargin - list.rightMargin
        rowsShown: list.count
        announcement: list.announcement
        onTabbedOut: forward => {
            if (!list.focusRow(index + (forward ? 1 : -1), forward))
                (forward ? list.after : list.before).forceActiveFocus(Qt.TabFocusReason)
        }
        onActiveFocusChanged: if (activeFocus) list.currentIndex = index
        onPhotosAsked: list.photosAsked(model.id, name, photoCount)
        onMenuAsked: at => list.menuAsked(personRow, at, model.id, name, photoCount)
    }
}
