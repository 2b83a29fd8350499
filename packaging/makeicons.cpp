// Writes the program's icon, drawn by the same code as the window icon so that the menu and the
// windows show the same picture:
//   makeicons FOLDER SIZE...      hicolor PNG files, FOLDER/<n>x<n>/apps/tamberlyn.png
//   makeicons --ico FILE SIZE...  one Windows icon file holding every size
//   makeicons --wizard FILE       the picture beside the installer's welcome and finish pages
#include "skin/Artwork.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

namespace {

// One image of an icon file: a 32-bit bitmap with its mask up to 64 pixels, PNG above, as
// Windows' own large icons are kept.
QByteArray IcoImage(const QImage &picture)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    const int n = picture.width();
    if (n > 64) {
        picture.save(&buffer, "PNG");
        return out;
    }
    // ARGB32 lies in memory as the bitmap's blue, green, red, alpha on a little-endian machine.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QDataStream s(&buffer);
    s.setByteOrder(QDataStream::LittleEndian);
    // BITMAPINFOHEADER: the height counts the colour rows and the mask's.
    s << quint32(40) << qint32(n) << qint32(2 * n) << quint16(1) << quint16(32) << quint32(0) << quint32(0) << qint32(0)
      << qint32(0) << quint32(0) << quint32(0);
    for (int y = n - 1; y >= 0; --y) // bottom row first
        s.writeRawData(reinterpret_cast<const char *>(image.constScanLine(y)), n * 4);
    const int maskRow = (n + 31) / 32 * 4;
    for (int y = n - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < n; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        s.writeRawData(row.constData(), maskRow);
    }
    return out;
}

bool WriteIco(const QString &path, const QList<QImage> &pictures)
{
    QByteArray file;
    QDataStream s(&file, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << quint16(1) << quint16(pictures.size());
    QList<QByteArray> images;
    quint32 offset = 6 + 16 * quint32(pictures.size());
    for (const QImage &picture : pictures) {
        images.append(IcoImage(picture));
        const int n = picture.width();
        // A size of 256 is written as 0.
        s << quint8(n & 0xff) << quint8(n & 0xff) << quint8(0) << quint8(0) << quint16(1) << quint16(32)
          << quint32(images.last().size()) << offset;
        offset += quint32(images.last().size());
    }
    for (const QByteArray &image : std::as_const(images))
        s.writeRawData(image.constData(), int(image.size()));
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

// 164 x 314 pixels, as the installer's pages leave room for: the icon on the skin's night blue.
bool WriteWizardPicture(const QString &path, const QIcon &icon)
{
    QImage picture(164, 314, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient night(0, 0, 0, picture.height());
    night.setColorAt(0, QColor(0, 16, 32));
    night.setColorAt(1, QColor(20, 40, 70));
    p.fillRect(picture.rect(), night);
    p.drawPixmap(18, 40, icon.pixmap(QSize(128, 128)));
    p.end();
    return picture.save(path, "BMP");
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // a build step: never needs a display
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--wizard") {
        if (!WriteWizardPicture(QString::fromLocal8Bit(argv[2]), tamberlyn::ProgramIcon())) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const bool ico = argc > 1 && QByteArray(argv[1]) == "--ico";
    const int first = ico ? 3 : 2;
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s FOLDER SIZE...\n       %s --ico FILE SIZE...\n       %s --wizard FILE\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[first - 1]);
    const QIcon icon = tamberlyn::ProgramIcon();
    QList<QImage> pictures;
    for (int i = first; i < argc; ++i) {
        const int n = QByteArray(argv[i]).toInt();
        // Only sizes the icon is drawn at: a scaled copy would be blurred.
        if (n > 256 || !icon.availableSizes().contains(QSize(n, n))) {
            std::fprintf(stderr, "the program's icon is not drawn at %d x %d\n", n, n);
            return 1;
        }
        pictures.append(icon.pixmap(QSize(n, n)).toImage());
    }
    if (ico) {
        if (!WriteIco(target, pictures)) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const QDir out(target);
    for (const QImage &picture : std::as_const(pictures)) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(picture.width());
        if (!out.mkpath(folder) || !picture.save(out.filePath(folder + QStringLiteral("/tamberlyn.png")))) {
            std::fprintf(stderr, "cannot write the %d x %d icon\n", picture.width(), picture.width());
            return 1;
        }
    }
    return 0;
}
