/*
 * Turns the command line into Options in one pass from left to right, starting from the defaults.
 * Each option is checked on its own as it is read, and the first argument that fails ends the
 * pass. Options that can't go together are looked for afterwards, when order no longer matters.
 * Nothing is printed or thrown here: a failure is only a text in the error field, which the caller
 * has to look at before using the rest.
 */
#include "BenchOptions.h"

#include <utility>

namespace {

// What is wrong with options that are each well formed but not together;
// empty when nothing is. The last clash found is the one named.
QString clashOf(const Options &options)
{
    QString clash;
    if ((!options.library.isEmpty() || !options.keep.isEmpty()) && options.scales.size() > 1)
        clash = QStringLiteral("--library and --keep take one scale at most");
    // Both kinds are on by default, so --keep alone already clashes; it needs a --libraries that
    // leaves one of them out.
    if (!options.keep.isEmpty() && options.realistic && options.narrow)
        clash = QStringLiteral("--keep takes one library: add --libraries realistic "
                               "or --libraries narrow");
    if (!options.library.isEmpty() && !options.keep.isEmpty())
        clash = QStringLiteral("--library and --keep exclude each other");
    return clash;
}

} // namespace

Options Options::parse(const QStringList &arguments)
{
    Options options;
    // Starts at 1, as the first argument is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (argument == QLatin1String("--reading-only")) {
            options.readingOnly = true;
        } else if (argument == QLatin1String("--save-only")) {
            options.saveOnly = true;
        } else if (argument == QLatin1String("--json")) {
            // Options without a value must be tested above the next branch, or they would be
            // refused as the last argument. Every branch below it may then step to the next
            // argument without a bounds check.
            options.json = true;
        } else if (!hasValue) {
            options.error = QStringLiteral("%1 needs a value or is unknown").arg(argument);
        } else if (argument == QLatin1String("--scale")) {
            // Drops the default 1.0, so that "0.1,4" gives two scales and not three; a repeated
            // --scale likewise replaces the earlier list.
            options.scales.clear();
            for (const QString &part : arguments.at(++i).split(QLatin1Char(','))) {
                bool ok = false;
                const double scale = part.toDouble(&ok);
                // An empty part, as in "1,,4", fails the conversion and is refused too.
                if (!ok || scale <= 0 || scale > 50)
                    options.error = QStringLiteral("a scale is a number above 0 and at most 50");
                options.scales.append(scale);
            }
        } else if (argument == QLatin1String("--runs")) {
            bool ok = false;
            options.runs = arguments.at(++i).toInt(&ok);
            if (!ok || options.runs < 1 || options.runs > 1000)
                options.error = QStringLiteral("--runs takes a number from 1 to 1000");
        } else if (argument == QLatin1String("--seed")) {
            bool ok = false;
            options.seed = arguments.at(++i).toULongLong(&ok);
            if (!ok)
                options.error = QStringLiteral("--seed takes a whole number");
        } else if (argument == QLatin1String("--libraries")) {
            const QStringList kinds = arguments.at(++i).split(QLatin1Char(','));
            // The list replaces both defaults: "narrow" alone turns realistic off.
            options.realistic = kinds.contains(QLatin1String("realistic"));
            options.narrow = kinds.contains(QLatin1String("narrow"));
            for (const QString &kind : kinds) {
                if (kind != QLatin1String("realistic") && kind != QLatin1String("narrow"))
                    options.error = QStringLiteral("--libraries takes realistic, narrow or both");
            }
        } else if (argument == QLatin1String("--library")) {
            options.library = arguments.at(++i);
        } else if (argument == QLatin1String("--keep")) {
            options.keep = arguments.at(++i);
        } else if (argument == QLatin1String("--baseline")) {
            options.baseline = arguments.at(++i);
        } else if (argument == QLatin1String("--peak-window")) {
            // A flag apart from the path, since an empty path is a value of its own for
            // --peak-run.
            options.peakWindow = true;
            options.peakLibrary = arguments.at(++i);
        } else if (argument == QLatin1String("--peak-run")) {
            options.peakRun = true;
            options.peakLibrary = arguments.at(++i);
        } else {
            options.error = QStringLiteral("unknown argument %1").arg(argument);
        }
        if (!options.error.isEmpty())
            break;
    }
    // Also runs after a failed pass, on what was read until then, and a clash replaces the earlier
    // error.
    if (QString clash = clashOf(options); !clash.isEmpty())
        options.error = std::move(clash);
    return options;
}
