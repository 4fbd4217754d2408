pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Wendlecast.Core

// Beside the search: how the list is ordered and which rows it shows. The
// button names the choice, so that a list showing only some rows says so.
StandardButton {
    id: button
    objectName: "viewMenuButton"

    required property ListChoice choice

    readonly property var orderTitles: [qsTr("Most photos"), qsTr("Name"), qsTr("Favourites first")]
    readonly property var showTitles: [qsTr("Everyone"), qsTr("People"), qsTr("Pets")]

    text: choice.show === RowSearchModel.Everyone
          ? orderTitles[choice.order]
          : orderTitles[choice.order] + " · " + showTitles[choice.show]
    icon.source: "icons/sort.svg"
    icon.width: 14
    icon.height: 14
    leftPadding: 8
    Accessible.name: qsTr("Order and show: %1").arg(text)
    // The menu is made the first time it opens, and kept: made with the
    // button, its items would lengthen the step in which the list first
    // appears.
    property Menu viewMenu: null
    onClicked: {
        if (viewMenu === null)
            viewMenu = menuMaker.createObject(button, { parent: button }) as Menu
        viewMenu.open()
    }

    Component {
        id: menuMaker

        Menu {
            objectName: "viewMenu"
            y: button.height + 2

            MenuItem {
                objectName: "order0"
                text: button.orderTitles[0]
                checkable: true
                checked: button.choice.order === 0
                // A click toggles the tick; the choice decides it.
                onTriggered: {
                    button.choice.order = 0
                    checked = Qt.binding(() => button.choice.order === 0)
                }
            }
            MenuItem {
                objectName: "order1"
                text: button.orderTitles[1]
                checkable: true
                checked: button.choice.order === 1
                // A click toggles the tick; the choice decides it.
                onTriggered: {
                    button.choice.order = 1
                    checked = Qt.binding(() => button.choice.order === 1)
                }
            }
            MenuItem {
                objectName: "order2"
                text: button.orderTitles[2]
                checkable: true
                checked: button.choice.order === 2
                // A click toggles the tick; the choice decides it.
                onTriggered: {
                    button.choice.order = 2
                    checked = Qt.binding(() => button.choice.order === 2)
                }
            }

            MenuSeparator {}

            MenuItem {
                objectName: "show0"
                text: button.showTitles[0]
                checkable: true
                checked: button.choice.show === 0
                // A click toggles the tick; the choice decides it.
                onTriggered: {
                    button.choice.show = 0
                    checked = Qt.binding(() => button.choice.show === 0)
                }
            }
            MenuItem {
                objectName: "show1"
                text: button.showTitles[1]
                checkable: true
                checked: button.choice.show === 1
                // A click toggles the tick; the choice decides it.
                onTriggered: {
                    button.choice.show = 1
                    checked = Qt.binding(() => button.choice.show === 1)
                }
            }
            MenuItem {
                objectName: "show2"
                text: button.showTitles[2]
                checkable: true
                checked: button.choice.show === 2
                // A click toggles the tick; the choice decides it.
                onTriggered: {
                    button.choice.show = 2
                    checked = Qt.binding(() => button.choice.show === 2)
                }
            }
        }
    }
}
