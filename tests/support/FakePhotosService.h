#pragma once

#include "PhotosService.h"

#include <QHash>
#include <QList>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

// A scripted Photos service: a status, the status a request ends in, and a
// cloud identifier per local identifier (the rest fail). Counts every call;
// safe to use from the workers the program runs it on.
class FakePhotosService : public PhotosService {
public:
    std::atomic<int> status = authorized;
    std::atomic<int> statusAfterRequest = authorized;
    // Local identifier ("<uuid>/L0/001") -> cloud identifier text.
    QHash<QString, QString> cloudIdentifiers;

    // What a call throws instead of answering, standing for a service that breaks.
    enum class Throw { nothing, runtimeError, outOfMemory, notAnException };
    std::atomic<Throw> statusThrows = Throw::nothing;
    std::atomic<Throw> mappingThrows = Throw::nothing;

    std::atomic<int> statusCalls = 0;
    std::atomic<int> requestCalls = 0;
    std::atomic<int> libraryCalls = 0;

    // Each mapping call's list of local identifiers, in call order.
    [[nodiscard]] QList<QStringList> batches() const
    {
        std::lock_guard lock(m_mutex);
        return m_batches;
    }

    // What each mapping said it would ask about, with the number of its
    // batches asked before it said so.
    [[nodiscard]] QList<std::pair<qsizetype, qsizetype>> foreseen() const
    {
        std::lock_guard lock(m_mutex);
        return m_foreseen;
    }

    // Mapping calls from the `fromCall`-th on (counting from 1) wait until
    // release(), so that a test can look at a save halfway or pull the model
    // away under a running mapping.
    void hold(int fromCall)
    {
        std::lock_guard lock(m_mutex);
        m_holdFrom = fromCall;
        m_held = 0;
    }

    // Lets every held and every later call through.
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_holdFrom = 0;
        m_released.notify_all();
    }

    // How many calls have reached the hold so far.
    [[nodiscard]] int heldCalls() const
    {
        std::lock_guard lock(m_mutex);
        return m_held;
    }

    // Scripts `uuid` to translate to `cloud`.
    void answer(const QString &uuid, const QString &cloud)
    {
        cloudIdentifiers.insert(uuid + QStringLiteral("/L0/001"), cloud);
    }

    int authorizationStatus() override
    {
        ++statusCalls;
        throwIf(statusThrows);
        return status;
    }

    int requestAuthorization() override
    {
        ++requestCalls;
        status = statusAfterRequest.load();
        return status;
    }

    std::unique_ptr<PhotosLibrary> sharedLibrary() override
    {
        ++libraryCalls;
        return std::make_unique<Library>(*this);
    }

private:
    static void throwIf(Throw what)
    {
        switch (what) {
        case Throw::nothing:
            return;
        case Throw::runtimeError:
            throw std::runtime_error("the service broke");
        case Throw::outOfMemory:
            throw std::bad_alloc();
        case Throw::notAnException:
            throw 42;
        }
    }

private:
    class Library : public PhotosLibrary {
    public:
        explicit Library(FakePhotosService &service)
            : m_service(service)
        {
        }

        void willAskAbout(qsizetype photos) override
        {
            std::lock_guard lock(m_service.m_mutex);
            m_service.m_foreseen.append({photos, m_batches});
        }

        QHash<QString, std::optional<QString>>
        cloudIdentifierMappings(const QStringList &localIdentifiers) override
        {
            {
                std::unique_lock lock(m_service.m_mutex);
                m_service.m_batches.append(localIdentifiers);
                ++m_batches;
                const int call = int(m_service.m_batches.size());
                if (m_service.m_holdFrom > 0 && call >= m_service.m_holdFrom) {
                    ++m_service.m_held;
                    m_service.m_released.wait(lock, [this] { return m_service.m_holdFrom == 0; });
                }
            }
            throwIf(m_service.mappingThrows);
            QHash<QString, std::optional<QString>> result;
            for (const QString &local : localIdentifiers) {
                const auto found = m_service.cloudIdentifiers.constFind(local);
                if (found != m_service.cloudIdentifiers.cend())
                    result.insert(local, *found);
                else
                    result.insert(local, std::nullopt);
            }
            return result;
        }

    private:
        FakePhotosService &m_service;
        qsizetype m_batches = 0; // this mapping's
    };

    // std:: rather than Qt primitives: ThreadSanitizer sees into these, and a
    // QMutex waited on through QWaitCondition looks locked twice to it.
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    QList<QStringList> m_batches;
    QList<std::pair<qsizetype, qsizetype>> m_foreseen;
    int m_holdFrom = 0;
    int m_held = 0;
};
