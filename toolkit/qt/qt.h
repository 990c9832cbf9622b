// Conversions between our UTF-8 strings and colours and Qt's.
#pragma once

#include <QColor>
#include <QString>
#include <string>

#include "toolkit/plain/canvas.h"

inline QString ToQt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQt(const QString& text) {
  return text.toUtf8().toStdString();
}
inline QColor ToQtColor(Color color) {
  return QColor(static_cast<int>((color >> 16U) & 0xFFU), static_cast<int>((color >> 8U) & 0xFFU),
                static_cast<int>(color & 0xFFU));
}
