// Inside the Qt toolkit only: conversions between our UTF-8 strings, colours and fonts and Qt's.
#pragma once

#include <QColor>
#include <QFont>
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

// A font by its family name, with look-alikes for machines that lack it.
QFont ToolkitFont(const std::string& family, int pointSize, bool bold = false);
