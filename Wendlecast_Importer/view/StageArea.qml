import QtQuick
import Wendlecast.Core
// Its own module by name, for StageScreen: the folder alone brings only the QML.
import Wendlecast.ImporterView

// The stage area: the screen of the model's current stage, as StageScreen
// lists them. Each screen is made with the model it draws from; a stage
// that stays does not rebuild its screen. The list's rows take longer than
// a frame to make, so the list is made behind the screen shown, a little in
// every frame, and replaces it once complete; every other screen replaces
// the one shown at once. The screen left goes once its successor has been
// drawn: taking a list apart takes a while too, and is not added to the
// frame that shows what follows it.
Item {
    id: content

    required property ImporterModel importer
    // The list's order and filter, which outlive its screen.
    required property ListChoice choice

    // The screen shown. While a list is made behind it, the screen
    // shown is leaving, and takes no input.
    readonly property Item item: front.item as Item
    property Loader front: first
    property Loader back: second
    // The screen being made behind, if any.
    property string coming: ""
    // The screen on its way out, while a list is made behind it and until it
    // goes: it takes no input. Only the screen leaving is disabled; the one
    // made behind is hidden, which keeps input from it too, and made enabled:
    // made disabled, every colour and icon in a list would be made again in
    // the step that brings it to the front.
    property Loader leaving: null

    function showStage() {
        const file = StageScreen.fileOf(importer.stage)
        const name = StageScreen.nameOf(importer.stage)
        const shown = front.item !== null && front.item.objectName === name
        if (name === coming && !shown)
            return
        coming = ""
        dropBack()
        if (shown)
            return
        const properties = { objectName: name, importer: importer }
        if (name === "list")
            properties.choice = choice
        if (file === "") {
            front.source = ""
        } else if (front.item === null) {
            front.asynchronous = false
            front.setSource(file, properties)
            focusFront()
        } else if (name === "list") {
            coming = name
            leaving = front
            back.asynchronous = true
            back.setSource(file, properties)
        } else {
            back.asynchronous = false
            back.setSource(file, properties)
            bringBack()
        }
    }

    // The list made behind comes to the front once its rows are made.
    function showList() {
        const made = back.item as PeopleList
        if (coming === "" || made === null || !made.ready)
            return
        coming = ""
        bringBack()
    }

    function bringBack() {
        const left = front
        leaving = left
        front = back
        back = left
        framesSinceLeft = 0
        focusFront()
    }

    // Focus goes to the new screen's first control, so that a screen
    // reader says where the user is now rather than only the
    // window's name; its ring shows a keyboard user the same. Every
    // screen names its first control.
    function focusFront() {
        const first = front.item === null ? null
                                          : front.item.firstControl as Item // qmllint disable type
        if (first !== null)
            first.forceActiveFocus(Qt.TabFocusReason)
    }

    function dropBack() {
        back.source = ""
        leaving = null
        framesSinceLeft = -1
    }

    // Frames drawn since the screen shown changed; -1 once the
    // screen it replaced is gone.
    property int framesSinceLeft: -1
    FrameAnimation {
        running: content.framesSinceLeft >= 0
        onTriggered: {
            // The first frame is the one that shows the new screen.
            if (++content.framesSinceLeft >= 2 && content.coming === "")
                content.dropBack()
        }
    }

    Loader {
        id: first
        anchors.fill: parent
        visible: content.front === first
        // A screen on its way out takes no input: a second click or
        // Return meant for it would land on whatever replaced it.
        enabled: content.leaving !== first
        onLoaded: if (content.back === first) content.showList()
    }

    Loader {
        id: second
        anchors.fill: parent
        visible: content.front === second
        // A screen on its way out takes no input: a second click or
        // Return meant for it would land on whatever replaced it.
        enabled: content.leaving !== second
        onLoaded: if (content.back === second) content.showList()
    }

    // The list says when its rows are made.
    Connections {
        target: content.back.item
        ignoreUnknownSignals: true
        function onReadyChanged() { content.showList() }
    }

    // Every change of stage, a failure's new message too.
    Connections {
        target: content.importer
        function onStageChanged() { content.showStage() }
    }

    Component.onCompleted: showStage()
}
