#pragma once
// The program's pictures, compiled in under ":/pictures" and looked up by
// their names: the line glyphs "B1I", "B0I", "B1", "B0", "B1P", "B1Z", "B0P",
// "B0Z", "B03", "B04", "B83", "B84", "BUP", "BDN" (18 x 18), the DIP switch
// pictures "V0", "V1" (32 x 32) and "H0", "H1" (20 x 12), the animated busy
// picture "BUSY", the header logo "LOGO" and the About picture "ABOUT".
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QMovie;
class QObject;

// Resource path of a picture (":/pictures/B0I.png", ":/pictures/BUSY.gif");
// empty when no picture has that name. Names match exactly.
QString BitmapResourcePath(const QString& name);

// The picture of that name; a null pixmap when there is none.
QPixmap LoadBitmapResource(const QString& name);
QImage LoadBitmapImage(const QString& name);

// Every picture name, in alphabetical order.
QStringList BitmapResourceNames();

// A movie of the animated picture of that name ("BUSY"), standing still on
// its first frame until SetMovieSpeed gives it a speed.
QMovie* CreateBitmapMovie(const QString& name, QObject* parent = nullptr);

// Animation speed in percent of the picture's own pace; 0 stands still on the
// frame shown, anything above runs (again) at that speed.
void SetMovieSpeed(QMovie* movie, int percent);
