#include "WindowStalls.h"

#include "AnsweringSavePanel.h"
#include "QuietWorkspace.h"
#include "SpinUntil.h"
#include "StallMeter.h"
#include "Stopwatch.h"

#include "FileSystem.h"
#include "ImporterApp.h"
#include "ImporterModel.h"
#include "LocalPhotosService.h"
#include "PlatformServices.h"
#include "SaveFlow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMetaProperty>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// How long events keep running after the stage changed: the screen that
// follows is built and drawn in that time, and the tick that ends a stall
// arrives only after it.
constexpr int settleMs = 400;

void settle()
{
    QElapsedTimer clock;
    clock.start();
    spinUntil([&] { return clock.elapsed() >= settleMs; }, settleMs * 2);
}

// The window as the program opens it, with its model found by name. The
// stage is read through the model's QML property, as the screens read it.
class Window {
public:
    Window()
    {
        if (QQuickWindow *window = m_app.start())
            m_model = window->findChild<ImporterModel *>(QStringLiteral("importerModel"));
        if (m_model != nullptr) {
            // Noted as the stage changes, inside the stall that changes it.
            QObject::connect(m_model, &ImporterModel::stageChanged, m_model, [this] {
                if (atStage("list"))
                    m_listedAt = StallMeter::Clock::now();
            });
        }
    }

    [[nodiscard]] bool isValid() const { return m_model != nullptr; }

    [[nodiscard]] bool atStage(const char *name) const
    {
        return stageName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    }

    [[nodiscard]] bool waitForStage(const char *name, int timeoutMs) const
    {
        return spinUntil([&] { return atStage(name); }, timeoutMs);
    }

    void call(const char *operation)
    {
        fromEvent([&] { QMetaObject::invokeMethod(m_model, operation); });
    }
    void setAll(bool include)
    {
        fromEvent([&] { QMetaObject::invokeMethod(m_model, "setAll", Q_ARG(bool, include)); });
    }
    [[nodiscard]] bool allChosen() const { return m_model->property("allChosen").toBool(); }
    // When the stage last became the list.
    [[nodiscard]] StallMeter::Clock::time_point listedAt() const { return m_listedAt; }

private:
    // Runs `operation` from inside an event, as a click would: what it lets
    // go with deleteLater (the screen it leaves) is then deleted by the
    // events that follow. Called straight from here, outside any event, the
    // old screens would stay, and every list among them would rebuild its
    // rows on each reading.
    template <typename Operation> void fromEvent(Operation operation)
    {
        bool ran = false;
        QMetaObject::invokeMethod(
            m_model,
            [&] {
                operation();
                ran = true;
            },
            Qt::QueuedConnection);
        (void)spinUntil([&] { return ran; }, 60 * 1000);
    }

    // The stage's name, whether the property holds it as an enum or as text.
    [[nodiscard]] QString stageName() const
    {
        const QMetaObject *type = m_model->metaObject();
        const QMetaProperty stage = type->property(type->indexOfProperty("stage"));
        const QVariant value = stage.read(m_model);
        if (stage.isEnumType())
            return QString::fromLatin1(stage.enumerator().valueToKey(value.toInt()));
        return value.toString();
    }

    ImporterApp m_app;
    ImporterModel *m_model = nullptr;
    StallMeter::Clock::time_point m_listedAt;
};

// HOME points at a folder of its own for as long as it lives, where the
// library sits at the place the model reads from.
class Home {
public:
    explicit Home(const QString &library)
        : m_previous(qgetenv("HOME"))
    {
        const QString place = FileSystem::photosLibrary(m_folder.path());
        QDir().mkpath(QFileInfo(place).absolutePath());
        m_ok = QFile::link(QFileInfo(library).absoluteFilePath(), place);
        qputenv("HOME", QFile::encodeName(m_folder.path()));
    }
    ~Home() { qputenv("HOME", m_previous); }
    Home(const Home &) = delete;
    Home &operator=(const Home &) = delete;

    [[nodiscard]] bool isValid() const { return m_folder.isValid() && m_ok; }
    [[nodiscard]] QString file(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
    bool m_ok = false;
};

double longestAfter(StallMeter &meter, const std::function<bool()> &work)
{
    meter.restart();
    if (!work())
        return -1;
    settle();
    return meter.longestMs();
}

double worst(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Each run's longest stall of each moment.
struct Samples {
    std::vector<double> reads, readStarts, selects, unselects, saves, wholeSaves;
};

// One round as a user makes it: untick every row, tick them all again,
// save them, and read the library once more from the saved screen. False
// when a moment did not reach its stage.
bool oneRound(Window &window, StallMeter &meter, int patienceMs, bool readAgain, Samples &samples)
{
    samples.unselects.push_back(longestAfter(meter, [&] {
        window.setAll(false);
        return !window.allChosen();
    }));
    samples.selects.push_back(longestAfter(meter, [&] {
        window.setAll(true);
        return window.allChosen();
    }));
    double whole = 0;
    samples.saves.push_back(longestAfter(meter, [&] {
        whole = Stopwatch::once([&] {
            window.call("save");
            (void)window.waitForStage("saved", patienceMs);
        });
        return window.atStage("saved");
    }));
    samples.wholeSaves.push_back(whole);
    if (!readAgain)
        return samples.saves.back() >= 0;
    // Reading again is two moments: the reading screen replacing the saved
    // one, and the list replacing the reading screen. A stall under way as
    // the stage turns to the list belongs to the second.
    meter.restart();
    window.call("read");
    const bool listed = window.waitForStage("list", patienceMs);
    settle();
    samples.reads.push_back(
        listed ? meter.longestMs(window.listedAt(), StallMeter::Clock::time_point::max()) : -1);
    samples.readStarts.push_back(
        meter.longestMs(StallMeter::Clock::time_point::min(), window.listedAt()));
    return std::min({samples.unselects.back(), samples.selects.back(), samples.saves.back(),
                     samples.reads.back()})
           >= 0;
}

} // namespace

WindowStalls WindowStalls::measure(const QString &library, int runs, bool readAgain)
{
    WindowStalls result;
    const Home home(library);
    if (!home.isValid()) {
        result.error = QStringLiteral("no home folder for the window");
        return result;
    }
    const PlatformServices previous = PlatformServices::current();
    PlatformServices::install(
        {std::make_shared<LocalPhotosService>(library),
         std::make_shared<AnsweringSavePanel>(home.file(SaveFlow::proposedFileName())),
         std::make_shared<QuietWorkspace>()});

    // Large libraries take minutes to read on a busy machine.
    constexpr int patienceMs = 20 * 60 * 1000;
    Samples samples;
    {
        Window window;
        if (!window.isValid() || !window.waitForStage("list", patienceMs))
            result.error = QStringLiteral("the window did not reach its list");
        settle();
        StallMeter meter;
        for (int run = 0; run < runs && result.error.isEmpty(); ++run) {
            if (!oneRound(window, meter, patienceMs, readAgain, samples))
                result.error = QStringLiteral("the window did not reach the next stage");
        }
    }
    PlatformServices::install(previous);
    result.readMs = Stopwatch::median(samples.reads);
    result.readStartMs = Stopwatch::median(samples.readStarts);
    result.worstReadStartMs = worst(samples.readStarts);
    result.selectAllMs = Stopwatch::median(samples.selects);
    result.unselectAllMs = Stopwatch::median(samples.unselects);
    result.saveMs = Stopwatch::median(samples.saves);
    result.wholeSaveMs = Stopwatch::median(samples.wholeSaves);
    result.worstReadMs = worst(samples.reads);
    result.worstSelectAllMs = worst(samples.selects);
    result.worstSaveMs = worst(samples.saves);
    return result;
}
