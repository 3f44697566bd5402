/*
 * Finds the compiled-in pictures by bare name under ":/pictures", trying PNG before GIF, and loads
 * them as pixmaps, images or movies. Each lookup first registers the resource once through
 * InitPictureResources, so callers need no setup call.
 */
#include "widgets/Bitmaps.h"

#include <QDir>
#include <QFileInfo>
#include <QMovie>

static void InitPictureResources() {
    // The pictures live in a static library: make sure the linker keeps them.
    static const bool done = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)done;
}

QString BitmapResourcePath(const QString& name) {
    InitPictureResources();
    // A name with a slash or dot is refused: only bare names are looked up, and the extension is
    // added here.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('.')))
        return {};
    for (const char* ext : {".png", ".gif"}) {
        const QString path = QStringLiteral(":/pictures/") + name + QLatin1String(ext);
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

QPixmap LoadBitmapResource(const QString& name) {
    const QString path = BitmapResourcePath(name);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QImage LoadBitmapImage(const QString& name) {
    const QString path = BitmapResourcePath(name);
    return path.isEmpty() ? QImage() : QImage(path);
}

QStringList BitmapResourceNames() {
    InitPictureResources();
    QStringList names;
    const QStringList files = QDir(QStringLiteral(":/pictures")).entryList(QDir::Files, QDir::Name);
    for (const QString& f : files)
        names << QFileInfo(f).completeBaseName();
    // Sorted again because entryList ordered the full file names, not the stripped ones.
    names.sort();
    return names;
}

QMovie* CreateBitmapMovie(const QString& name, QObject* parent) {
    // An unknown name still gives a movie, over an empty path, which shows no frame.
    auto* movie = new QMovie(BitmapResourcePath(name), QByteArray(), parent);
    movie->setCacheMode(QMovie::CacheAll);
    movie->jumpToFrame(0);
    return movie;
}

void SetMovieSpeed(QMovie* movie, int percent) {
    if (!movie) return;
    if (percent <= 0) {
        // Stand still on the frame shown; QMovie itself has no speed 0.
        if (movie->state() == QMovie::Running) movie->setPaused(true);
        return;
    }
    movie->setSpeed(percent);
    if (movie->state() == QMovie::Paused)
        movie->setPaused(false);
    else if (movie->state() == QMovie::NotRunning)
        movie->start();
}
