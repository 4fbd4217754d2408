pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Wendlecast.Core

// The rows of the list screen: every person and pet the search lets through.
// The list is one stop of the Tab chain. While it has focus, its current row
// is marked and follows Up and Down, Page Up and Page Down, Home and End;
// Space ticks it, F2 or Return renames it, and a letter typed starts a
// search. A click on a row outside its name ticks it.
ListView {
    id: list
    objectName: "rows"

    required property RowSearchModel rows
    // What the screen has to say to whoever has focus in the list.
    property string announcement: ""

    // A letter typed while the list has focus, which starts a search.
    signal typed(string text)
    // The user asked for the last edit to be taken back.
    signal undoRequested()
    // A rename ended in the row; the next one is a step of its own.
    signal renameEnded()
    // A row asks for its person's photos, or for its menu at a point in
    // the row.
    signal photosAsked(real person, string name, int photoCount)
    signal menuAsked(Item row, point at, real person, string name, int photoCount)

    // Where the list was before a search began: the row that was current,
    // and the row at the top of the view with how far it was scrolled past.
    property int homeCurrent: -1
    property int homeTop: -1
    property real homeOffset: 0
    // Set while the view is placed by the program, not by the user.
    property bool placing: false

    readonly property PersonRow current: currentItem as PersonRow

    // Makes the row shown at `index` current and scrolls it into view.
    function makeCurrent(index) {
        if (index < 0 || index >= count)
            return
        currentIndex = index
        positionViewAtIndex(index, ListView.Contain)
    }

    // The row of the rows themselves made current, if the search shows it.
    function showSourceRow(sourceRow) {
        makeCurrent(rows.shownRow(sourceRow))
    }

    function topIndex() {
        return indexAt(width / 2, contentY + topMargin + 1)
    }

    // The current row stays on screen while the list has focus: scrolled
    // away, the row at the top of the view takes its place.
    function keepCurrentInView() {
        if (placing || count === 0)
            return
        const item = currentItem
        if (item !== null && item.y + item.height > contentY && item.y < contentY + height)
            return
        const top = topIndex()
        if (top >= 0)
            currentIndex = top
    }

    // Called before the search text changes and after it has, so that a
    // search shows its results from the first and clearing it brings back
    // the list as it was.
    function searchChanging() {
        if (rows.searching)
            return
        homeCurrent = rows.sourceRow(currentIndex)
        const top = topIndex()
        homeTop = rows.sourceRow(top)
        const item = itemAtIndex(top)
        homeOffset = item === null ? 0 : contentY - item.y
    }

    function searchChanged() {
        placing = true
        if (rows.searching) {
            currentIndex = count > 0 ? 0 : -1
            positionViewAtBeginning()
        } else if (homeTop >= 0) {
            currentIndex = Math.max(homeCurrent, 0)
            positionViewAtIndex(homeTop, ListView.Beginning)
            contentY += homeOffset
            returnToBounds()
        }
        placing = false
        if (activeFocus)
            keepCurrentInView()
    }

    // Rows a page holds, less one that stays in view as the page turns.
    function pageRows() {
        const item = currentItem
        return item === null || item.height <= 0 ? 1 : Math.max(1, Math.floor(height / item.height) - 1)
    }

    // Focus leaves the list for the control after it or before it.
    function leave(forward) {
        nextItemInFocusChain(forward).forceActiveFocus(forward ? Qt.TabFocusReason
                                                               : Qt.BacktabFocusReason)
    }

    clip: true
    model: rows
    topMargin: 8
    bottomMargin: 8
    leftMargin: 10
    rightMargin: 10
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: count > 0
    keyNavigationEnabled: true
    // The marked row moves at once, as the keys do.
    highlightMoveDuration: 0
    // Rows scrolled away are kept for the rows scrolled in: making and
    // dropping a row for each one passing by leaves the script engine so
    // much to collect that a collection alone outlasts a frame.
    reuseItems: true

    onCurrentIndexChanged: if (!placing && currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
    onActiveFocusChanged: if (activeFocus) keepCurrentInView()
    onContentYChanged: if (activeFocus) keepCurrentInView()

    // Tab goes past the rows and what is in them.
    Keys.onTabPressed: leave(true)
    Keys.onBacktabPressed: leave(false)
    Keys.onPressed: event => {
        if (count === 0)
            return
        // The current row's own keys first: its photos, its menu.
        if (list.current !== null) {
            list.current.handleKey(event)
            if (event.accepted)
                return
        }
        const plain = (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) === 0
        switch (event.key) {
        case Qt.Key_PageDown:
            makeCurrent(Math.min(count - 1, currentIndex + pageRows()))
            break
        case Qt.Key_PageUp:
            makeCurrent(Math.max(0, currentIndex - pageRows()))
            break
        case Qt.Key_Home:
            makeCurrent(0)
            break
        case Qt.Key_End:
            makeCurrent(count - 1)
            break
        case Qt.Key_Space:
            if (list.current !== null)
                list.current.toggle()
            break
        case Qt.Key_F2:
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (list.current !== null)
                list.current.rename()
            break
        default:
            // Only what writes a visible character starts a search.
            if (!plain || event.text.length === 0 || event.text.trim().length === 0
                    || event.text.charCodeAt(0) < 32)
                return
            list.typed(event.text)
            break
        }
        event.accepted = true
    }

    Accessible.role: Accessible.List
    Accessible.name: qsTr("People and pets")

    ScrollBar.vertical: ScrollBar {
        Accessible.name: qsTr("Scroll people and pets")
    }

    delegate: PersonRow {
        id: personRow
        width: list.width - list.leftMargin - list.rightMargin
        marked: ListView.isCurrentItem && list.activeFocus
        rowsShown: list.count
        announcement: list.announcement
        onChosen: list.currentIndex = index
        onEditStarted: list.currentIndex = index
        onLeaving: forward => list.leave(forward)
        onUndoRequested: list.undoRequested()
        onRenameEnded: list.renameEnded()
        onPhotosAsked: list.photosAsked(model.id, name, photoCount)
        onMenuAsked: at => list.menuAsked(personRow, at, model.id, name, photoCount)
    }
}
