pragma Singleton
import QtQuick

// The desktop's text styles, colours and number formats as the screens use
// them. Sizes follow the platform's default font, scaled by the ratios
// between the standard styles (body 13, headline 13 bold, title 3 15,
// title 2 17, caption 10), so the window keeps the desktop's proportions
// at whatever size the user picked.
QtObject {
    readonly property font base: Application.font

    readonly property font body: scaled(13, Font.Normal)
    readonly property font bodyMedium: scaled(13, Font.Medium)
    readonly property font headline: scaled(13, Font.Bold)
    readonly property font title3Medium: scaled(15, Font.Medium)
    readonly property font title2Semibold: scaled(17, Font.DemiBold)
    readonly property font caption: scaled(10, Font.Normal)

    // The fixed-pitch family that stands in for monospaced digits, which the
    // proportional font cannot be asked for here.
    readonly property string digitFamily: "monospace"

    function scaled(size, weight) {
        const ratio = size / 13
        const chosen = { family: base.family, weight: weight }
        if (base.pointSize > 0)
            chosen.pointSize = Math.max(base.pointSize * ratio, 8)
        else
            chosen.pixelSize = Math.max(Math.round(base.pixelSize * ratio), 11)
        return Qt.font(chosen)
    }

    function mix(a, b, amount) {
        return Qt.rgba(a.r + (b.r - a.r) * amount, a.g + (b.g - a.g) * amount,
                       a.b + (b.b - a.b) * amount, 1)
    }

    function isDark(palette) {
        return palette.window.hslLightness < 0.5
    }

    // The dimmer label colour: the text colour drawn part of the way
    // towards the background, dim enough to step back but still readable.
    function secondary(palette) {
        return mix(palette.windowText, palette.window, 0.4)
    }

    // A system-like yellow for the favourite's star, deep enough on a light
    // background to stand out from it.
    function yellow(palette) {
        return isDark(palette) ? "#ffd60a" : "#b57f00"
    }

    // A system-like green with enough contrast on either background.
    function green(palette) {
        return isDark(palette) ? "#32d74b" : "#1b8a35"
    }

    // WCAG's relative luminance and contrast ratio, which the focus ring is
    // held to against what surrounds it.
    function luminance(c) {
        const channel = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
    }

    function contrast(a, b) {
        const la = luminance(a)
        const lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    // `color`, moved towards black on light backgrounds and towards white on
    // dark ones until it stands out from every one of them by `ratio`.
    function standingOut(color, backgrounds, ratio) {
        const dark = luminance(backgrounds[0]) < 0.18
        let shade = color
        for (let step = 1; step <= 10; ++step) {
            if (backgrounds.every(b => contrast(shade, b) >= ratio))
                break
            shade = mix(color, dark ? Qt.rgba(1, 1, 1, 1) : Qt.rgba(0, 0, 0, 1), step / 10)
        }
        return shade
    }

    // The ring that shows keyboard focus: the accent colour, as far from
    // every background a control sits on as the non-text contrast rule
    // (3:1) asks, with some room to spare.
    function focusRing(palette) {
        return standingOut(palette.highlight,
                           [palette.window, palette.base, palette.alternateBase], 3.5)
    }

    // The frame of a control that is known by its outline, a text field or
    // a progress bar's track: 3:1 against the window and the field inside,
    // where Fusion's own frame all but disappears in a dark palette.
    function outline(palette) {
        return standingOut(mix(palette.windowText, palette.window, 0.5),
                           [palette.window, palette.base], 3.2)
    }

    function divider(palette) {
        return mix(palette.windowText, palette.window, 0.82)
    }

    // Counts of people: plain decimals, never grouped.
    function decimal(count) {
        return Number(count).toFixed(0)
    }

    // A fixed text with counts in it, as rich text whose digits are set in
    // the fixed-pitch family so counts keep their width as they change. Only
    // for our own texts and numbers: anything a user typed stays plain text.
    function tabular(text) {
        const escaped = String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;")
                                    .replace(/>/g, "&gt;")
        return escaped.replace(/[0-9]+/g,
                               digits => "<font face=\"" + digitFamily + "\">" + digits + "</font>")
    }
}
