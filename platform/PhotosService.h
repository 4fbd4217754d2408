#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One library's answers to "what is this photo called in iCloud Photos?".
// Obtained from PhotosService::sharedLibrary() and used on one thread for the
// length of one mapping.
class PhotosLibrary {
public:
    virtual ~PhotosLibrary() = default;

    // For each local identifier asked: the cloud identifier's text, or
    // nullopt when the service could not translate it. An identifier the
    // answer leaves out counts as not translated. A service that cannot
    // answer at all (the library locked or damaged) throws a
    // std::exception whose what() says why: a failure to ask is not an
    // answer about a photo.
    [[nodiscard]] virtual QHash<QString, std::optional<QString>>
    cloudIdentifierMappings(const QStringList &localIdentifiers) = 0;

    // The same answers in the order asked: for each local identifier, at its
    // place, the cloud identifier's text or nullopt. Answers keyed by the
    // photo alone, or by another local identifier of the same photo, count
    // for the photo asked; answers about photos not asked are dropped. By
    // default looked up in cloudIdentifierMappings' answer; a service that
    // can answer in order overrides it and builds no table.
    [[nodiscard]] virtual QList<std::optional<QString>>
    cloudIdentifiersInOrder(const QStringList &localIdentifiers);

    // Told once, before the first batch, by a mapping that knows how many
    // distinct photos it will ask about in all: a library that answers for
    // much of itself otherwise than for a few photos can choose its way from
    // the first batch on. By default it changes nothing.
    virtual void willAskAbout(qsizetype photos);

    // The photo a local identifier names: its text before the first "/", or
    // all of it when it has none.
    [[nodiscard]] static QStringView photoOf(QStringView localIdentifier)
    {
        const qsizetype slash = localIdentifier.indexOf(u'/');
        return slash < 0 ? localIdentifier : localIdentifier.left(slash);
    }
};

// What the program asks of the operating system's Photos service. Every
// call may block; none is made on the main thread. Implementations may throw
// from any call (and PhotosLibrary from its mapping): a std::exception whose
// what() is a UTF-8 text for the user, such as the engine's message; the save
// then fails with that text, and with "unknown error" for anything else.
class PhotosService {
public:
    // Authorization status numbers, as the system reports them.
    enum Status { notDetermined = 0, restricted = 1, denied = 2, authorized = 3, limited = 4 };

    virtual ~PhotosService() = default;

    [[nodiscard]] virtual int authorizationStatus() = 0;
    // Asks for read-write access and waits for the resulting status.
    [[nodiscard]] virtual int requestAuthorization() = 0;
    [[nodiscard]] virtual std::unique_ptr<PhotosLibrary> sharedLibrary() = 0;

    // The answers for the photos of the library package at `library`, the
    // one they were read from. The system's own service reaches only the
    // library the system keeps for itself and answers from that one
    // whatever is asked, as this default does; a service that can open any
    // library answers from the one asked.
    [[nodiscard]] virtual std::unique_ptr<PhotosLibrary> libraryAt(const QString &library)
    {
        Q_UNUSED(library);
        return sharedLibrary();
    }

    // `service`, with its shared library the one at `library`: what a save
    // hands the mapping, so that it asks about the library its photos are from.
    [[nodiscard]] static std::shared_ptr<PhotosService>
    answeringFor(std::shared_ptr<PhotosService> service, QString library);
};
