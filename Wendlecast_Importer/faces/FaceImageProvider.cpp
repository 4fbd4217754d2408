#include "FaceImageProvider.h"

#include "FacePicture.h"
#include "PhotoThumbnail.h"

#include <QCache>
#include <QImage>
#include <QQuickTextureFactory>
#include <QRunnable>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

struct FaceImageProvider::Cache {
    std::mutex mutex;
    QCache<QString, QImage> pictures{cacheBytes};

    [[nodiscard]] std::optional<QImage> find(const QString &key)
    {
        const std::lock_guard lock(mutex);
        if (const QImage *picture = pictures.object(key))
            return *picture;
        return std::nullopt;
    }

    [[nodiscard]] qsizetype bytes()
    {
        const std::lock_guard lock(mutex);
        return pictures.totalCost();
    }

    void keep(const QString &key, const QImage &picture)
    {
        const std::lock_guard lock(mutex);
        // A face with no picture costs as much as a small one, so that a
        // library full of missing renders cannot grow the cache unbounded.
        pictures.insert(key, new QImage(picture), std::max<qsizetype>(picture.sizeInBytes(), 64));
    }
};

namespace {

// The list draws faces about 28 points across at the screen's pixel ratio;
// a request without a size gets that at ratio 2.
constexpr int defaultSide = 56;

class FaceResponse;

// One picture's work on the provider's pool. It holds its response only
// through a queued signal, so a response that is gone gets nothing.
class FaceJob : public QObject, public QRunnable {
    Q_OBJECT

public:
    FaceJob(QString library, QString id, int side, std::shared_ptr<FaceImageProvider::Cache> cache,
            std::shared_ptr<std::atomic<bool>> cancelled)
        : m_library(std::move(library))
        , m_id(std::move(id))
        , m_side(side)
        , m_cache(std::move(cache))
        , m_cancelled(std::move(cancelled))
    {
        m_made.store(true, std::memory_order_release);
    }

    void run() override
    {
        // The pool hands the job to its thread under a lock inside Qt, which
        // ThreadSanitizer cannot see; this pairing shows it the hand-over.
        static_cast<void>(m_made.load(std::memory_order_acquire));
        // Rows scrolled past before their turn came cost nothing; the engine
        // still waits for an answer to let go of the request.
        if (m_cancelled->load()) {
            emit done(QImage());
            return;
        }
        // The library too: a copied library holds the same photos.
        const QString key =
            m_library + QLatin1Char('\n') + m_id + QLatin1Char('@') + QString::number(m_side);
        std::optional<QImage> picture = m_cache->find(key);
        if (!picture) {
            picture = load();
            m_cache->keep(key, *picture);
        }
        emit done(*picture);
    }

signals:
    void done(const QImage &picture);

private:
    // A face, or a whole photo for the photo popup; nothing for an id
    // neither could have made.
    [[nodiscard]] QImage load() const
    {
        if (const std::optional<QList<ApplePerson::Face>> faces = FacePicture::fromId(m_id))
            return FacePicture::load(m_library, *faces, m_side);
        if (const std::optional<QString> photo = PhotoThumbnail::fromId(m_id))
            return PhotoThumbnail::load(m_library, *photo, m_side);
        return {};
    }

    QString m_library;
    QString m_id;
    int m_side;
    std::shared_ptr<FaceImageProvider::Cache> m_cache;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::atomic<bool> m_made = false;
};

class FaceResponse : public QQuickImageResponse {
    Q_OBJECT

public:
    FaceResponse() = default;

    [[nodiscard]] std::shared_ptr<std::atomic<bool>> cancelFlag() const { return m_cancelled; }

    void accept(const QImage &picture)
    {
        m_picture = picture;
        emit finished();
    }

    // No error when there is no picture: the row keeps its kind symbol, and
    // an error would be logged for every photo without a render.
    [[nodiscard]] QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_picture);
    }

    void cancel() override { m_cancelled->store(true); }

private:
    QImage m_picture;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

FaceImageProvider::FaceImageProvider(const QString &library)
    : m_library(library)
    , m_cache(std::make_shared<Cache>())
{
    // A few threads: decoding is quick, and the machine has other work.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
}

FaceImageProvider::~FaceImageProvider()
{
    m_pool.clear();
    m_pool.waitForDone();
}

void FaceImageProvider::setLibrary(const QString &library)
{
    const std::lock_guard lock(m_libraryMutex);
    m_library = library;
}

QString FaceImageProvider::library() const
{
    const std::lock_guard lock(m_libraryMutex);
    return m_library;
}

bool FaceImageProvider::finish(int msecs)
{
    m_pool.clear();
    return m_pool.waitForDone(msecs);
}

qsizetype FaceImageProvider::cachedBytes() const
{
    return m_cache->bytes();
}

QQuickImageResponse *FaceImageProvider::requestImageResponse(const QString &id,
                                                             const QSize &requestedSize)
{
    auto *response = new FaceResponse;
    const int asked = std::max(requestedSize.width(), requestedSize.height());
    const int side = asked > 0 ? asked : defaultSide;
    auto *job = new FaceJob(library(), id, side, m_cache, response->cancelFlag());
    QObject::connect(job, &FaceJob::done, response, &FaceResponse::accept, Qt::QueuedConnection);
    m_pool.start(job);
    return response;
}

#include "FaceImageProvider.moc"
