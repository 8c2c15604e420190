#pragma once
// Qt values as readable text in failure messages; colours and named rows
// as the unit tests print them.
#include <QPoint>
#include <QRect>
#include <QString>
#include <ostream>

#include "support/Printing.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << p.x() << ", " << p.y(); }
