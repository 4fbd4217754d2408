#pragma once

#include <QQuickAsyncImageProvider>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <mutex>

// Hands the list its round face pictures ("image://faces/<id>"), decoded on
// a few threads of its own so that neither the window nor Qt's image reader
// waits for a file, and keeps the most recent ones in memory: scrolling back
// shows them at once.
class FaceImageProvider : public QQuickAsyncImageProvider {
public:
    // Shared by the provider and its running jobs, so that a job that ends
    // after the engine let go of its request still has somewhere to put the picture.
    struct Cache;

    // Pictures kept, in bytes: a few hundred faces at the list's size.
    static constexpr qsizetype cacheBytes = 8 * 1024 * 1024;

    explicit FaceImageProvider(const QString &library);
    ~FaceImageProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override;

    // What the kept pictures cost now, in bytes.
    [[nodiscard]] qsizetype cachedBytes() const;

    // The library the faces asked for from now on are cut from. Any thread.
    void setLibrary(const QString &library);
    [[nodiscard]] QString library() const;

    // Drops the pictures not yet begun and waits at most `msecs` for those
    // being made; false while one is still at work (a render on a disk that
    // no longer answers), which the destructor would wait for without end.
    [[nodiscard]] bool finish(int msecs);

private:
    // Asked on the engine's image thread, changed on the main thread.
    mutable std::mutex m_libraryMutex;
    QString m_library;
    std::shared_ptr<Cache> m_cache;
    QThreadPool m_pool;
};
